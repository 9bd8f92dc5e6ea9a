/*
 * Runs child programs for tests and gathers what they did into a CliResult. runProgram and runCli
 * only set up and start a QProcess; both then hand it to finish, which waits for it, ends it when
 * it runs too long, and reads its exit status and both outputs. runCli always starts strativa-cli
 * from the test executable's folder. describe turns a result into text for a failure message.
 */
#include "CliRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace strativa::test {

namespace {

CliResult finish(QProcess& process, int timeoutMs)
{
    CliResult result;
    // With no timeout given, waitForStarted waits 30 seconds; a program that cannot be started
    // leaves status at -1 and puts Qt's reason in err.
    if (!process.waitForStarted()) {
        result.err = process.errorString();
        return result;
    }
    // Closing stdin gives a child that reads its input end-of-file instead of leaving it waiting
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // Waiting after kill reaps the killed child; a hung run reports status -1 and err "timed
        // out", and its output is dropped.
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("timed out");
        return result;
    }
    // A crash counts as -1, the same as a hang, so a test can't mistake it for a real exit code.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

CliResult runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                     const QString& workingDirectory, int timeoutMs)
{
    QProcess process;
    // An empty env leaves the child with this process's environment.
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    return finish(process, timeoutMs);
}

CliResult runCli(const QStringList& arguments, const QProcessEnvironment& extra,
                 const std::function<void()>& inChild)
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keys in extra replace those of the system environment.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("strativa-cli")),
                  arguments);
    // 120000 ms is two minutes, the same as runProgram's default.
    return finish(process, 120000);
}

QString describe(const CliResult& result)
{
    return QStringLiteral("status %1\nstdout: %2\nstderr: %3")
        .arg(result.status)
        .arg(result.out.left(2000), result.err);
}

} // namespace strativa::test
