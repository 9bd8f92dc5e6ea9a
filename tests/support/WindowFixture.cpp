/*
 * Builds a full window-test world and helpers to seed and read its database. The constructor makes
 * these in order: a TestEnvironment, an open Database from its template, a LayoutStore file in its
 * folder, and an AppContext built from database, prompter and layout. Destruction runs in reverse,
 * so the database is closed before the environment drops its files or server database. The insert
 * and query helpers go straight to the connection. pickReferences and selectItem queue handlers on
 * the prompter that drive the picker and Select dialogs the window opens later. The free functions
 * find, click and focus controls by name.
 */
#include "WindowFixture.h"

#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "windows/catalogues/uReference.h"
#include "windows/catalogues/uSelect.h"

#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace strativa::test {

WindowFixture::WindowFixture(Engine engine)
{
    // The environment comes first because the database's location and the layout file both live in
    // it.
    env_ = std::make_unique<TestEnvironment>();
    db_ = std::make_unique<Database>();
    db_->setPath(env_->database(engine));
    db_->open();
    layout_ = std::make_unique<LayoutStore>(env_->filePath(QStringLiteral("gwconfig.ini")));
    // The context is built from the fixture's database, prompter and layout, so it is reset before
    // they go.
    context_ = std::make_unique<AppContext>(AppContext{*db_, prompter, *layout_});
}

WindowFixture::~WindowFixture()
{
    context_.reset();
    // After the body, members are destroyed in reverse order: layout, then database, then the
    // environment (dropping any server database), and the prompter last.
    db_->close();
}

void WindowFixture::addMaterial(int id, const QString& name)
{
    exec(QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)"), {id, name});
}

void WindowFixture::addChemical(int id, const QString& name)
{
    exec(QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (?, ?)"), {id, name});
}

int WindowFixture::addMaterial(const QString& name)
{
    // The overload without a key takes the next key that NextId gives for MATERIAL's Cod_Material
    // and returns it.
    const int id = NextId(*db_, QStringLiteral("Cod_Material"), QStringLiteral("MATERIAL"));
    addMaterial(id, name);
    return id;
}

int WindowFixture::addChemical(const QString& name)
{
    const int id = NextId(*db_, QStringLiteral("Cod_Chemical"), QStringLiteral("CHEMICAL"));
    addChemical(id, name);
    return id;
}

int WindowFixture::addReference(const QString& text, const QVariant& type)
{
    const int id = NextId(*db_, QStringLiteral("ReferenceID"), QStringLiteral("REFERENCE"));
    exec(QStringLiteral("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, ?)"),
         {id, text, type});
    return id;
}

void WindowFixture::exec(const QString& sql, const QVariantList& values)
{
    ExecuteSql(*db_, sql, values);
}

int WindowFixture::count(const QString& sql, const QVariantList& values)
{
    // The values are bound by position, one for each "?" in the order given.
    QSqlQuery query(db_->connection());
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    // A query that fails or returns no row aborts the test process, so a miscount can't pass
    // silently.
    if (!query.exec() || !query.next())
        qFatal("query failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.value(0).toInt();
}

int WindowFixture::rowCount(const QString& table)
{
    return countRows(db_->connection(), table);
}

QStringList WindowFixture::column(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db_->connection());
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        qFatal("query failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

// Every recorded kind except Modal is kept, including file dialogs and opened links.
QStringList WindowFixture::notices() const
{
    QStringList texts;
    for (const ScriptedPrompter::Message& m : prompter.messages) {
        if (m.kind != ScriptedPrompter::Kind::Modal)
            texts << m.text;
    }
    return texts;
}

QVariantList WindowFixture::column(Dataset* dataset, const QString& name)
{
    QVariantList values;
    const int c = dataset->columnIndex(name);
    for (int r = 0; r < dataset->rowCount(); ++r)
        values << dataset->valueAt(r, c);
    return values;
}

QStringList WindowFixture::texts(Dataset* dataset, const QString& name)
{
    QStringList result;
    for (const QVariant& value : column(dataset, name))
        result << value.toString();
    return result;
}

void WindowFixture::pickReferences(const QStringList& texts)
{
    // The handler runs later, when the window opens its dialog through runModal.
    prompter.modalHandlers.enqueue([texts](QDialog* d) {
        auto* picker = qobject_cast<TfrmReference*>(d);
        // A dialog that isn't the reference picker, or an empty list, is rejected without any
        // click.
        if (!picker || texts.isEmpty())
            return int(QDialog::Rejected);
        // The dialog is shown so the mouse click below reaches a visible button.
        d->show();
        QItemSelectionModel* selection = picker->DBGrid1->selectionModel();
        selection->clearSelection();
        const int column = picker->DAOqryRef->columnIndex(QStringLiteral("Reference"));
        for (const QString& text : texts) {
            for (int row = 0; row < picker->DAOqryRef->rowCount(); ++row) {
                // Each text matches the first row whose Reference begins with it; a text with no
                // match selects nothing.
                if (picker->DAOqryRef->valueAt(row, column).toString().startsWith(text)) {
                    // The single pickers take the current row, the multi picker every selected one.
                    if (text == texts.first())
                        picker->DAOqryRef->moveTo(row);
                    selection->select(picker->DBGrid1->model()->index(row, column),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    break;
                }
            }
        }
        QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
        // The result is whatever the dialog set after Select was clicked.
        return d->result();
    });
}

void WindowFixture::selectItem(const QString& name, const QString& material,
                               const std::function<void(QDialog*)>& check)
{
    prompter.modalHandlers.enqueue([name, material, check](QDialog* d) {
        auto* select = qobject_cast<TfrmSelect*>(d);
        if (!select)
            return int(QDialog::Rejected);
        d->show();
        // check runs before any list changes, so it sees the dialog as first shown.
        if (check)
            check(d);
        // A name not in the list gives findText -1, which clears the selection.
        select->cboChemical->setCurrentIndex(select->cboChemical->findText(name));
        if (!material.isEmpty())
            select->cboMaterial->setCurrentIndex(select->cboMaterial->findText(material));
        QTest::mouseClick(select->btnOk, Qt::LeftButton);
        // If OK left the dialog open, for example because it refused the choice, Cancel closes it
        // so the handler still returns.
        if (d->isVisible())
            QTest::mouseClick(select->btnCancel, Qt::LeftButton);
        return d->result();
    });
}

void click(QWidget* parent, const QString& name)
{
    auto* button = child<QAbstractButton>(parent, name);
    // A click on a disabled button does nothing, so a disabled one aborts the test instead of
    // passing unnoticed.
    if (!button->isEnabled())
        qFatal("control %s is disabled", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void focusIn(QWidget* widget)
{
    // The focus reason differs between in and out: clicking in, tabbing out.
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

void focusOut(QWidget* widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace strativa::test
