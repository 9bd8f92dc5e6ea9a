#pragma once

#include <QString>
#include <QStringList>

namespace strativa::cli {

// The commands of strativa-cli. Each takes the arguments after its name and returns the exit
// status; bad usage or input throws UsageError, failures of the database or a query strativa::Error.
int runConvert(const QStringList& arguments);
int runUnits(const QStringList& arguments);
int runAverage(const QStringList& arguments);
int runItems(const QStringList& arguments);
int runStats(const QStringList& arguments);
int runList(const QStringList& arguments);
int runExport(const QStringList& arguments);
int runNew(const QStringList& arguments);
int runImport(const QStringList& arguments);
int runCopy(const QStringList& arguments);
int runSet(const QStringList& arguments);
int runRefs(const QStringList& arguments);
// new onto a server: the tables in an empty server database, and the default data unless empty.
void newServerDatabase(const QString& location, bool empty);

struct Command {
    QString name;
    QString summary;
    int (*run)(const QStringList& arguments);
};
const QList<Command>& commands();

} // namespace strativa::cli
