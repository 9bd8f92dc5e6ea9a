#include "CliRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace strativa::test {

CliResult runCli(const QStringList& arguments, const QProcessEnvironment& extra,
                 const std::function<void()>& inChild)
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("strativa-cli")),
                  arguments);
    CliResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString describe(const CliResult& result)
{
    return QStringLiteral("status %1\nstdout: %2\nstderr: %3")
        .arg(result.status)
        .arg(result.out.left(2000), result.err);
}

} // namespace strativa::test
