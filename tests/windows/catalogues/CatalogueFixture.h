/*
 * Sets up one test's world in member order: a temporary environment, a database named "catalogues"
 * pointed at a fresh copy of the template, a scripted prompter, and a layout store on
 * gwconfig.ini. An AppContext then binds all three. Helpers insert Material, Chemical and
 * Reference rows under a NextId code, and read back columns or row counts over the same
 * connection.
 */
#pragma once

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "settings/LayoutStore.h"

#include <QSqlQuery>
#include <QStringList>
#include <memory>

namespace strativa::test {

// One test's world: a temporary config folder, a database from the empty template, a scripted
// prompter and a layout store in that folder.
struct CatalogueFixture {
    TestEnvironment env;
    Database db;
    ScriptedPrompter prompter;
    LayoutStore layout;
    AppContext context;

    // Members are built in declaration order, so env exists before layout asks it for a file path,
    // and db, prompter and layout exist before context binds them. setPath comes before open() so
    // the connection opens the copied template.
    CatalogueFixture()
        : db(QStringLiteral("catalogues")), layout(env.filePath(QStringLiteral("gwconfig.ini"))),
          context{db, prompter, layout}
    {
        db.setPath(env.copyTemplate());
        db.open();
    }

    void sql(const QString& statement, const QVariantList& values = {}) { ExecuteSql(db, statement, values); }

    // Each add helper returns the code it inserted, so tests can later point at the row, for
    // example in a WHERE clause.
    int addMaterial(const QString& name)
    {
        const int id = NextId(db, QStringLiteral("Cod_Material"), QStringLiteral("MATERIAL"));
        sql(QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)"), {id, name});
        return id;
    }
    int addChemical(const QString& name)
    {
        const int id = NextId(db, QStringLiteral("Cod_Chemical"), QStringLiteral("CHEMICAL"));
        sql(QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (?, ?)"), {id, name});
        return id;
    }
    int addReference(const QString& text, const QVariant& type)
    {
        const int id = NextId(db, QStringLiteral("ReferenceID"), QStringLiteral("REFERENCE"));
        sql(QStringLiteral("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, ?)"), {id, text, type});
        return id;
    }

    // The values of one column, in the order of the query.
    QStringList column(const QString& query, const QVariantList& values = {})
    {
        // Values bind to the ? marks in list order. Only column 0 is read, and NULL becomes an
        // empty string. A query that fails to run gives an empty list, because next() is then
        // false.
        QSqlQuery q(db.connection());
        q.prepare(query);
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
        QStringList result;
        while (q.next())
            result << q.value(0).toString();
        return result;
    }
    int count(const QString& table)
    {
        return countRows(db.connection(), table);
    }
};

} // namespace strativa::test
