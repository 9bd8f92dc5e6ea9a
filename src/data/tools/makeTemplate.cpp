// Writes a template database: the schema, and optionally the literature data of a folder.
// Usage: strativa-template SCHEMA.sql OUTPUT [LITERATURE_DIR]
#include "data/Database.h"
#include "data/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: strativa-template SCHEMA.sql OUTPUT [LITERATURE_DIR]\n";
        return 2;
    }
    QFile schema(args[1]);
    if (!schema.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read " << args[1] << "\n";
        return 1;
    }
    const QString output = args[2];
    QFile::remove(output);
    try {
        strativa::Database::createFromSchema(output, QString::fromUtf8(schema.readAll()));
    } catch (const strativa::Error& e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
