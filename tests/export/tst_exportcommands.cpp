/*
 * Tests the export menus built by buildExportMenu and buildValueFieldExportMenu. A fixture opens a
 * database on the current engine and joins it to an AppContext with a ScriptedPrompter that
 * records messages. Its opener records paths and returns openerWorks instead of launching
 * anything. Cases fill each table with known rows, trigger menu actions by object name, then read
 * the recorded workbooks through XlsxReader to compare titles, rows, cell kinds and the sheet name
 * "qryExport". Others check that errors reach the prompter, that failures leave no files or
 * override cursor, and that a read-only server role can export every table.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "XlsxReader.h"
#include "app/ExportCommands.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

using namespace strativa;

using strativa::test::currentEngine;
using test::ScriptedPrompter;
using test::XlsxReader;

namespace {

using Rows = QList<QStringList>;

// The application's pieces around the export menu, over a database made from the empty template.
struct MenuFixture {
    // Members are built in declaration order. env comes before db and layout, which take paths
    // from it, and db, prompter and layout come before the context that takes all three. owner
    // comes before the menu it parents.
    test::TestEnvironment env;
    Database db;
    ScriptedPrompter prompter;
    // Layout settings go to a file inside the test environment.
    LayoutStore layout{env.filePath(QStringLiteral("gwconfig.ini"))};
    AppContext context{db, prompter, layout};
    QWidget owner;
    QMenu menu{QStringLiteral("Export to Excel"), &owner};
    ExportCommands* commands = nullptr;
    QString root = env.filePath(QStringLiteral("exports"));
    QStringList opened;
    // Read by the opener on every call, so a test sets it to false before triggering to make
    // opening fail.
    bool openerWorks = true;

    MenuFixture()
    {
        db.setPath(env.database(currentEngine()));
        db.open();
        // The commands are set up with the temporary root and the recording opener before any
        // action is triggered.
        commands = buildExportMenu(&menu, context, &owner);
        commands->setTemporaryRoot(root);
        commands->setOpener([this](const QString& path) {
            opened << path;
            return openerWorks;
        });
    }

    // No QDir::Hidden flag here, so only visible files under the root are listed.
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

    void trigger(const QString& objectName)
    {
        // The action is found by object name among the menu's children, the same names
        // menuListsTheNineExports checks.
        QAction* action = menu.findChild<QAction*>(objectName);
        QVERIFY2(action, qPrintable(objectName));
        action->trigger();
    }

    // One row of each table; the chemical-property row of Benzene has three references and the
    // one of Atrazine none.
    void fill()
    {
        // Columns named: later schema versions add columns, which stay null here.
        const QStringList statements = {
            "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand'), (2, 'Clay')",
            "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Atrazine')",
            "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Smith, 1990. Aquifers.', "
            "'SP'), (2, 'Jones, 2001.', 'PP'), "
            "(3, 'Brown, 1985.', 'PP'), (4, 'Lee, 1999.', 'PP')",
            "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, "
            "Unit, Comments) VALUES (1, 1, 1, 'HC', 0.001, 'm/s', 'fine sand')",
            "INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
            "BestEstimateUnit, Comments) VALUES (1, 1, 2, 1, 0.5, 'L/kg', 'batch')",
            "INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DistanceBestEstimate, "
            "DistanceBestEstimateUnit, DispersityBestEstimate, DispersityBestEstimateUnit, Comments) VALUES "
            "(1, 1, 1, 10, 'm', 0.5, 'm', 'field')",
            "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
            "BestEstimateUnit, Comments) VALUES (1, 1, 1, 30, 'd', 'aerobic')",
            "INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID, ReferenceID, "
            "MaximumContaminantLevelStandard, MaximumContaminantLevelStandardType, "
            "MaximumContaminantLevelUnit, "
            "Comments) VALUES (1, 1, 1, 0.005, 'MCL', 'mg/L', 'note')",
            "INSERT INTO PriorityPollutants VALUES (1, 1, '71-43-2', 'VOC', 0.65, 0.876, 'g/cm3', 1780, "
            "'mg/L', 2.13, 95.2, 0.0055, 'aromatic'), "
            "(2, 2, '1912-24-9', 'Pesticide', NULL, NULL, NULL, 33, 'mg/L', NULL, NULL, NULL, 'no "
            "reference')",
            "INSERT INTO EPA_REF VALUES (2, 1), (3, 1), (4, 1)",
        };
        // Statements run in list order. Materials, chemicals and references go in before the rows
        // that name their ids, and EPA_REF last. EPA_REF links references 2, 3 and 4 to property
        // row 1, and no reference to row 2.
        for (const QString& statement : statements)
            ExecuteSql(db, statement);
    }
};

Rows sorted(Rows rows)
{
    // Rows are ordered by their tab-joined text, so two lists compare equal whatever order the
    // query returned.
    std::sort(rows.begin(), rows.end(),
              [](const QStringList& a, const QStringList& b) { return a.join('\t') < b.join('\t'); });
    return rows;
}

} // namespace

class ExportCommandsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { strativa::test::addEngineRows(); }
    void menuListsTheNineExports();
    void eachExportWritesItsTable_data();
    void eachExportWritesItsTable();
    void emptyCatalogueGivesTitleRowOnly();
    void failingQueryReportsItsErrorAndStartsNothing();
    void unopenableWorkbookIsReported();
    void twoExportsGiveTwoWorkbooks();
    void readerExportsEveryTable();
    void valueFieldExportAddsFourColumnsAtTheEnd_data();
    void valueFieldExportAddsFourColumnsAtTheEnd();
};

void ExportCommandsTest::menuListsTheNineExports()
{
    MenuFixture f;
    QStringList captions;
    QStringList names;
    for (QAction* action : f.menu.actions()) {
        // Separators are recorded as "-" so their places in the menu are checked too. Only real
        // actions contribute object names.
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator())
            names << action->objectName();
    }
    QCOMPARE(captions, (QStringList{"Material Editor", "Chemical Editor", "-", "Soil Properties",
                                    "Adsorption", "Dispersivity", "Half-Life", "Drinking Water Standard",
                                    "Chemical Properties", "-", "Reference", "Chemicals"}));
    // Ten names for the twelve entries, since the two separators have none. The names are compared
    // exactly as the actions carry them.
    QCOMPARE(names, (QStringList{"Material1", "Chemical1", "SoilParameter2", "Adsorption2", "Dispersivity2",
                                 "HalfLife2", "DrinkingWaterStandard2", "EPAPriorityPoluttants1",
                                 "Reference1", "Chemicals1"}));
}

void ExportCommandsTest::eachExportWritesItsTable_data()
{
    // Each row names the action, the file name the workbook must get, the title row and the data
    // rows.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<Rows>("rows"); // compared without regard to order where the query sets none

    // Ordered by name, so Clay (Id 2) comes before Sand (Id 1).
    QTest::newRow("materials") << "Material1"
                               << "Material Editor.xlsx" << QStringList{"Cod_Material", "Material"}
                               << Rows{{"2", "Clay"}, {"1", "Sand"}};
    QTest::newRow("chemicals") << "Chemical1"
                               << "Chemical Editor.xlsx" << QStringList{"Cod_Chemical", "Chemical"}
                               << Rows{{"2", "Atrazine"}, {"1", "Benzene"}};
    // Joins add the Material and Reference names beside their ids.
    QTest::newRow("soil properties") << "SoilParameter2"
                                     << "Soil Properties.xlsx"
                                     << QStringList{"SoilParameterID", "MaterialId",  "Material",
                                                    "Parameter",       "Value",       "Unit",
                                                    "Comments",        "ReferenceID", "Reference"}
                                     << Rows{{"1", "1", "Sand", "HC", "0.001", "m/s", "fine sand", "1",
                                              "Smith, 1990. Aquifers."}};
    QTest::newRow("adsorption") << "Adsorption2"
                                << "Adsorption.xlsx"
                                << QStringList{"AdsorptionId", "ChemicalId", "Chemical", "MaterialId",
                                               "Material",     "Value",      "Unit",     "ReferenceId",
                                               "Reference",    "Comments"}
                                << Rows{{"1", "1", "Benzene", "2", "Clay", "0.5", "L/kg", "1",
                                         "Smith, 1990. Aquifers.", "batch"}};
    QTest::newRow("dispersivity")
        << "Dispersivity2"
        << "Dispersivity.xlsx"
        << QStringList{"DispersityID", "MaterialId",   "Material",     "ReferenceID",      "Reference",
                       "Distance",     "DistanceUnit", "Dispersivity", "DispersivityUnit", "Comments"}
        << Rows{{"1", "1", "Sand", "1", "Smith, 1990. Aquifers.", "10", "m", "0.5", "m", "field"}};
    QTest::newRow("half-life") << "HalfLife2"
                               << "Half-Life.xlsx"
                               << QStringList{"HalfLifeID", "ChemicalId",  "Chemical",  "Value",
                                              "Unit",       "ReferenceID", "Reference", "Comments"}
                               << Rows{{"1", "1", "Benzene", "30", "d", "1", "Smith, 1990. Aquifers.",
                                        "aerobic"}};
    // Comments is inserted for this table but is not among the exported columns.
    QTest::newRow("drinking water standard")
        << "DrinkingWaterStandard2"
        << "Drinking Water Standard.xlsx"
        << QStringList{"DrinkingWaterStandardID",
                       "ChemicalID",
                       "Chemical",
                       "ReferenceID",
                       "Reference",
                       "MaximumContaminantLevelStandard",
                       "MaximumContaminantLevelStandardType",
                       "MaximumContaminantLevelUnit"}
        << Rows{{"1", "1", "Benzene", "1", "Smith, 1990. Aquifers.", "0.005", "MCL", "mg/L"}};
    // One row per reference of the property row; the row without a reference is left out.
    const QStringList benzene = {"1",     "1",    "Benzene", "71-43-2", "VOC",  "0.65",   "0.876",
                                 "g/cm3", "1780", "mg/L",    "95.2",    "2.13", "0.0055", "aromatic"};
    // Inserts the reference id and text after ChemicalPropertiesID, where the titles put
    // ReferenceID and Reference. In the base row 95.2 comes before 2.13, while the insert gives
    // 2.13 first, so the export lists these columns in its own order.
    auto withReference = [&](const QString& id, const QString& text) {
        QStringList row = benzene;
        row.insert(1, id);
        row.insert(2, text);
        return row;
    };
    QTest::newRow("chemical properties")
        << "EPAPriorityPoluttants1"
        << "Chemical Properties.xlsx"
        << QStringList{"ChemicalPropertiesID",
                       "ReferenceID",
                       "Reference",
                       "ChemicalId",
                       "Chemical",
                       "CAS",
                       "ChemicalType",
                       "KinematicViscosity(cp)",
                       "Density",
                       "DensityUnit",
                       "Solubility",
                       "SolubilityUnit",
                       "VapourPressure(mmHg)",
                       "LogKow(i)",
                       "HenrysCoefficient(atmm3/mol)",
                       "Comments"}
        << Rows{withReference("2", "Jones, 2001."), withReference("3", "Brown, 1985."),
                withReference("4", "Lee, 1999.")};
    // All four references, including those linked only through EPA_REF.
    QTest::newRow("references") << "Reference1"
                                << "Reference.xlsx" << QStringList{"ReferenceID", "Reference", "Type"}
                                << Rows{{"1", "Smith, 1990. Aquifers.", "SP"},
                                        {"2", "Jones, 2001.", "PP"},
                                        {"3", "Brown, 1985.", "PP"},
                                        {"4", "Lee, 1999.", "PP"}};
}

void ExportCommandsTest::eachExportWritesItsTable()
{
    QFETCH(QString, item);
    QFETCH(QString, file);
    QFETCH(QStringList, titles);
    QFETCH(Rows, rows);
    MenuFixture f;
    f.fill();
    f.trigger(item);

    // A clean export shows no message, opens exactly one workbook and restores the cursor.
    QCOMPARE(f.prompter.allTexts(), QStringList());
    QCOMPARE(f.opened.size(), 1);
    QCOMPARE(QFileInfo(f.opened.first()).fileName(), file);
    QVERIFY(!QApplication::overrideCursor());
    XlsxReader book(f.opened.first());
    QVERIFY2(book.ok(), qPrintable(book.error()));
    // The sheet name does not change with the menu entry; only the file name does.
    QCOMPARE(book.sheetName(), QStringLiteral("qryExport"));
    QCOMPARE(book.rowTexts(1), titles);
    // Only these two queries sort their rows; the other tables are compared as sorted sets.
    if (item == QLatin1String("Material1") || item == QLatin1String("Chemical1"))
        QCOMPARE(book.rows(), rows); // sorted by name
    else
        QCOMPARE(sorted(book.rows()), sorted(rows));
    // Keys arrive as numbers, names and citations as texts.
    for (int c = 0; c < titles.size(); ++c) {
        const QString& title = titles.at(c);
        // columnName(c + 1) turns the zero-based index into a letter, and only row 2 is checked.
        // "ChemicalPropertiesID" ends in "ID" regardless of case, so it must be a number; titles
        // such as "Unit" are not checked.
        const QString kind = book.cell(test::columnName(c + 1) + "2").kind;
        if (title.endsWith(QLatin1String("Id"), Qt::CaseInsensitive) ||
            title.startsWith(QLatin1String("Cod_")))
            QVERIFY2(kind == QLatin1String("n"), qPrintable(title + ": " + kind));
        else if (title == QLatin1String("Reference") || title == QLatin1String("Material") ||
                 title == QLatin1String("Chemical"))
            QVERIFY2(kind == QLatin1String("str"), qPrintable(title + ": " + kind));
    }
}

void ExportCommandsTest::emptyCatalogueGivesTitleRowOnly()
{
    MenuFixture f;
    // The database holds no materials here, since fill() is not called.
    f.trigger(QStringLiteral("Material1"));
    QCOMPARE(f.prompter.allTexts(), QStringList());
    QCOMPARE(f.opened.size(), 1);
    XlsxReader book(f.opened.first());
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.rowTexts(1), (QStringList{"Cod_Material", "Material"}));
    // Only the title row is written.
    QCOMPARE(book.lastRow(), 1);
}

void ExportCommandsTest::failingQueryReportsItsErrorAndStartsNothing()
{
    MenuFixture f;
    f.fill();
    if (!f.db.isServer())
        ExecuteSql(f.db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    QSqlQuery alter(f.db.connection());
    // The soil export's rows carry the Material name, so renaming this table makes its query fail.
    QVERIFY(alter.exec(QStringLiteral("ALTER TABLE MATERIAL RENAME TO MATERIAL_GONE")));
    f.trigger(QStringLiteral("SoilParameter2"));

    // The failure becomes exactly one error message in the prompter rather than an exception.
    QCOMPARE(f.prompter.messages.size(), 1);
    const ScriptedPrompter::Message message = f.prompter.messages.first();
    QCOMPARE(int(message.kind), int(ScriptedPrompter::Kind::Error));
    QCOMPARE(message.title, QStringLiteral("Strativa"));
    // Each engine words it its own way.
    const QString engineText =
        f.db.isServer() ? QStringLiteral("does not exist") : QStringLiteral("no such table");
    // Only a fragment of the engine's own wording is checked, case-insensitively.
    QVERIFY2(message.text.contains(engineText, Qt::CaseInsensitive), qPrintable(message.text));
    // A failed query leaves nothing opened, no file, no override cursor and the export query
    // closed.
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(f.files(), QStringList());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f.commands->qryExport().isOpen());
}

void ExportCommandsTest::unopenableWorkbookIsReported()
{
    MenuFixture f;
    f.fill();
    f.openerWorks = false;
    // The opener is still called once, returns false, and the path it got is the one the message
    // must name.
    f.trigger(QStringLiteral("HalfLife2"));
    QCOMPARE(f.opened.size(), 1);
    QCOMPARE(f.prompter.texts(ScriptedPrompter::Kind::Error).size(), 1);
    QVERIFY2(f.prompter.lastText().contains(QDir::toNativeSeparators(f.opened.first())),
             qPrintable(f.prompter.lastText()));
    // The message is checked for its native path and its title "Strativa".
    QCOMPARE(f.prompter.messages.first().title, QStringLiteral("Strativa"));
    // The workbook stays where the message says.
    QVERIFY(QFileInfo::exists(f.opened.first()));
    QVERIFY(!QApplication::overrideCursor());
}

void ExportCommandsTest::twoExportsGiveTwoWorkbooks()
{
    MenuFixture f;
    f.fill();
    // The same action twice must give two separate workbooks, not one overwritten.
    f.trigger(QStringLiteral("Reference1"));
    f.trigger(QStringLiteral("Reference1"));
    QCOMPARE(f.opened.size(), 2);
    QVERIFY(f.opened.at(0) != f.opened.at(1));
    for (const QString& path : f.opened) {
        XlsxReader book(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), QStringLiteral("qryExport"));
        // A title row plus the four references.
        QCOMPARE(book.lastRow(), 5);
    }
}

// A role that may only read exports as anyone else does: an export writes nothing to the database.
void ExportCommandsTest::readerExportsEveryTable()
{
    // Runs only on the server engine rows.
    SERVER_ONLY("roles belong to a server database");
    MenuFixture f;
    f.fill();
    {
        QSqlQuery grant(f.db.connection());
        // The grant requires the strativa_reader role to exist on the server; it lets the role
        // read every table fill() wrote to.
        QVERIFY(grant.exec("GRANT SELECT ON ALL TABLES IN SCHEMA public TO strativa_reader"));
    }
    const QString owner = f.db.path();
    f.db.close();
    // Reconnects with the same connection string, only the quoted user value swapped for the
    // reader role.
    f.db.setPath(QString(owner).replace(QRegularExpression("user='[^']*'"), "user='strativa_reader'"));
    f.db.open();
    // Confirms the new connection reports itself read-only before anything is exported.
    QVERIFY(f.db.isReadOnly());

    QStringList items;
    for (QAction* action : f.menu.actions()) {
        if (!action->isSeparator())
            items << action->objectName();
    }
    // Every action runs in menu order on the same connection.
    for (const QString& item : items)
        f.trigger(item);
    // Not one message appears, so no export tried to write to the database.
    QCOMPARE(f.prompter.allTexts(), QStringList());
    QCOMPARE(f.opened.size(), items.size());
    for (const QString& path : f.opened) {
        XlsxReader book(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        // fill() gave every table at least one row, so each workbook must have a data row below
        // its titles.
        QVERIFY2(book.lastRow() >= 2, qPrintable(path));
    }
}

// The menu and actions are widgets, so a full QApplication is created.
QTEST_MAIN(ExportCommandsTest)
#include "tst_exportcommands.moc"

// "Export with Value Fields" exports a value table as its export menu item does, with kind,
// qualifier, origin and condition after its columns; empty fields stay empty cells.
void ExportCommandsTest::valueFieldExportAddsFourColumnsAtTheEnd_data()
{
    // Each row names the value-field action, its plain counterpart and the four field values
    // expected after the plain columns.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<Rows>("fields");
    QTest::newRow("half-life") << "HalfLife2Fields"
                               << "HalfLife2" << Rows{{"minimum", "<", "laboratory", "aerobic"}};
    // Only HalfLife gets field values below, so the drinking-water row keeps null fields and ends
    // with four empty texts.
    QTest::newRow("drinking water, fields empty") << "DrinkingWaterStandard2Fields"
                                                  << "DrinkingWaterStandard2" << Rows{{"", "", "", ""}};
}

void ExportCommandsTest::valueFieldExportAddsFourColumnsAtTheEnd()
{
    QFETCH(QString, item);
    QFETCH(QString, plain);
    QFETCH(Rows, fields);
    MenuFixture f;
    f.fill();
    // The UPDATE has no WHERE, so it sets the fields of every HalfLife row; fill() made only one.
    ExecuteSql(f.db, "UPDATE HalfLife SET Kind = 'minimum', Qualifier = '<', Origin = 'laboratory', "
                     "Condition = 'aerobic'");
    QMenu fieldsMenu(QStringLiteral("Export with Value Fields"), &f.owner);
    // A second menu with its own ExportCommands, given the same root and a recording opener, so
    // both exports land in f.opened.
    ExportCommands* commands = buildValueFieldExportMenu(&fieldsMenu, f.context, &f.owner);
    commands->setTemporaryRoot(f.root);
    commands->setOpener([&f](const QString& path) {
        f.opened << path;
        return true;
    });
    QStringList names;
    for (QAction* action : fieldsMenu.actions())
        names << action->objectName();
    // Only the five value tables have a value-field entry.
    QCOMPARE(names, (QStringList{"SoilParameter2Fields", "Adsorption2Fields", "Dispersivity2Fields",
                                 "HalfLife2Fields", "DrinkingWaterStandard2Fields"}));

    // The plain export runs first, so f.opened holds it at index 0 and the value-field export at
    // index 1.
    f.trigger(plain);
    QAction* action = fieldsMenu.findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(f.prompter.allTexts(), QStringList());
    QCOMPARE(f.opened.size(), 2);
    XlsxReader before(f.opened.at(0));
    XlsxReader after(f.opened.at(1));
    QVERIFY2(before.ok() && after.ok(), qPrintable(before.error() + after.error()));
    // Both workbooks share a file name; they sit in different folders under the root.
    QCOMPARE(QFileInfo(f.opened.at(1)).fileName(), QFileInfo(f.opened.at(0)).fileName());
    QCOMPARE(after.sheetName(), QStringLiteral("qryExport"));
    QCOMPARE(after.rowTexts(1),
             (before.rowTexts(1) + QStringList{"Kind", "Qualifier", "Origin", "Condition"}));
    QCOMPARE(after.rows().size(), 1);
    // Empty cells at the end of a row are not written.
    QStringList row = after.rows().first();
    // The row is padded to the title count with empty texts, so trailing null fields compare as
    // "".
    while (row.size() < after.rowTexts(1).size())
        row << QString();
    QCOMPARE(row, before.rows().first() + fields.first());
}
