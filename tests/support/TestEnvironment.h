#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace strativa::test {

// A temporary config folder (STRATIVA_CONFIG_DIR) and a database copied from the empty
// template, both removed when the fixture goes away. Tests never touch a user's files.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    // The folder used for config files and any file a test writes.
    QString dir() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // A fresh copy of "dbgwempty.dll" (or "dbgwfull.dll") under name; returns its path.
    QString copyTemplate(const QString& name = QStringLiteral("test.sqlite"), bool full = false) const;

    // Where the build put the templates and the executables.
    static QString templateDir();
    static QString sourceDir();

private:
    QTemporaryDir dir_;
    QByteArray previousConfig_;
};

// The number of rows of table on connection; a failing query stops the test with the engine's
// message instead of passing for an empty table.
int countRows(const QSqlDatabase& connection, const QString& table);

} // namespace strativa::test
