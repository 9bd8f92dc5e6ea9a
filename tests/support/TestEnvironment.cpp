#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace strativa::test {

namespace {
// A test run by hand (not through ctest) stays headless like the ctest run.
const bool headless = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();
} // namespace

TestEnvironment::TestEnvironment() : previousConfig_(qgetenv("STRATIVA_CONFIG_DIR"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    qputenv("STRATIVA_CONFIG_DIR", dir_.path().toUtf8());
}

TestEnvironment::~TestEnvironment()
{
    if (previousConfig_.isEmpty())
        qunsetenv("STRATIVA_CONFIG_DIR");
    else
        qputenv("STRATIVA_CONFIG_DIR", previousConfig_);
}

QString TestEnvironment::templateDir()
{
    const QByteArray env = qgetenv("STRATIVA_TEMPLATE_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(env);
}

QString TestEnvironment::sourceDir()
{
    const QByteArray env = qgetenv("STRATIVA_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(STRATIVA_SOURCE_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

QString TestEnvironment::copyTemplate(const QString& name, bool full) const
{
    const QString source =
        QDir(templateDir()).filePath(full ? QStringLiteral("dbgwfull.dll") : QStringLiteral("dbgwempty.dll"));
    const QString target = dir_.filePath(name);
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error(("cannot copy template " + source).toStdString());
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

int countRows(const QSqlDatabase& connection, const QString& table)
{
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !query.next())
        qFatal("cannot count the rows of %s: %s", qPrintable(table), qPrintable(query.lastError().text()));
    return query.value(0).toInt();
}

} // namespace strativa::test
