// Writes a template database: the schema, and optionally the literature data of a folder.
// Usage: strativa-template SCHEMA.sql OUTPUT [LITERATURE_DIR]
#include "Error.h"
#include "data/Database.h"
#include "import/LiteratureImport.h"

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
        if (args.size() > 3) {
            strativa::Database db(QStringLiteral("strativa-template"));
            db.setPath(output);
            const strativa::ImportSummary summary = strativa::importLiterature(db, args[3]);
            db.close();
            QTextStream(stdout) << summary.describe() << "\n";
        }
    } catch (const strativa::Error& e) {
        // A template without its data must not stay behind looking complete.
        QFile::remove(output);
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
