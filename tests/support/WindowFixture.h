#pragma once

// One test's world for driving a window through its controls: a temporary config folder, a
// database made from the empty template (a file, or a database on the test server), a layout file
// and a scripted prompter in that folder.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "data/Database.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"

#include <QAbstractButton>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QDialog;

namespace strativa {
class Dataset;
}

namespace strativa::test {

class WindowFixture {
public:
    // A database on the given engine (a template file, or a database on the test server).
    explicit WindowFixture(Engine engine = Engine::SQLite);
    ~WindowFixture();

    Database& db() { return *db_; }
    AppContext& context() { return *context_; }
    LayoutStore& layout() { return *layout_; }
    TestEnvironment& env() { return *env_; }
    ScriptedPrompter prompter;

    // Catalogue entries with a given key, or with the next key (returned).
    void addMaterial(int id, const QString& name);
    void addChemical(int id, const QString& name);
    int addMaterial(const QString& name);
    int addChemical(const QString& name);
    // Returns the new ReferenceID; type may be null.
    int addReference(const QString& text, const QVariant& type);
    void exec(const QString& sql, const QVariantList& values = {});
    // The number the query counts (its first column); a failing query stops the test.
    int count(const QString& sql, const QVariantList& values = {});
    // The number of rows of a table; a failing query stops the test.
    int rowCount(const QString& table);
    // The first column of every row of a query, as text, in the query's order; a failing query
    // stops the test.
    QStringList column(const QString& query, const QVariantList& values = {});
    // The texts of every message box and question so far (opened dialogs left out).
    QStringList notices() const;

    // The values of one column of a dataset, in its order.
    static QVariantList column(Dataset* dataset, const QString& name);
    // The same as text.
    static QStringList texts(Dataset* dataset, const QString& name);

    // Queues a picker answer: Select on the reference whose text begins with each given text
    // (several rows for the multi-pick picker). An empty list closes the picker without a pick.
    void pickReferences(const QStringList& texts);
    // Queues a Select dialog answer: the first list on name (and the material list on material,
    // for "Both"), then OK, then Cancel if OK left it open. check runs on the dialog first.
    void selectItem(const QString& name, const QString& material = {},
                    const std::function<void(QDialog*)>& check = {});

private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<LayoutStore> layout_;
    std::unique_ptr<AppContext> context_;
};

template <typename T> T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

void click(QWidget* parent, const QString& name);
// Focus events as the window sees them when the user tabs in or out of a control.
void focusIn(QWidget* widget);
void focusOut(QWidget* widget);

} // namespace strativa::test
