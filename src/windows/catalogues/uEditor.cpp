/*
 * Lists one catalogue table, Material or Chemical by EditorKind, in a grid over the dataset
 * DAOqryEditor, and lets the user add, rename or delete its names. On the first show of each
 * opening, prepareShow places the window and reopen builds the query. While an entry is pending,
 * the search box doubles as the name field. setEditState switches between browsing and one pending
 * entry; save posts that entry (with CAS number and synonyms for chemicals) and cancelEntry drops
 * it, and both reload the list. changed_ records any stored change, and done reports it through
 * itemListsOutdated.
 */
#include "uEditor.h"

#include "CatalogueButtons.h"
#include "Error.h"
#include "WindowPlacement.h"
#include "data/ChemicalIdentity.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/EngineError.h"
#include "data/QueryHelpers.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "windows/WindowKinds.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace strativa {

namespace {

// Starting height of the window. The stored layout changes only the width, so this height is kept
// at each opening.
constexpr int kDesignHeight = 463;
constexpr int kNameLength = 50;
constexpr int kCasLength = 50;

} // namespace

TfrmEditor::TfrmEditor(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(kEditorWindow.name());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    DAOqryEditor = new Dataset(context_.database, this);
    DAOqryEditor->setObjectName(QStringLiteral("DAOqryEditor"));
    model_ = new DatasetModel(DAOqryEditor, this);
    model_->setObjectName(QStringLiteral("dsSoilParameter"));

    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    // The search box also takes the name of a pending entry, so it carries the name length limit.
    edtSearch->setMaxLength(kNameLength);
    DBGMaterial = new DataGrid(this);
    DBGMaterial->setObjectName(QStringLiteral("DBGMaterial"));
    DBGMaterial->setDatasetModel(model_);
    DBGMaterial->setHeadingVisible(false);
    DBGMaterial->horizontalHeader()->setStretchLastSection(true);
    DBGMaterial->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    btnNew = glyphButton(this, QStringLiteral("btnNew"), QStringLiteral("New"),
                         QStringLiteral("Create a new register"), QStringLiteral("document-new"));
    btnDelete = glyphButton(this, QStringLiteral("btnDelete"), QStringLiteral("Delete"),
                            QStringLiteral("Delete the register selected"), QStringLiteral("edit-delete"));
    btnEdit = glyphButton(this, QStringLiteral("btnEdit"), QStringLiteral("Edit"),
                          QStringLiteral("Edit the register selected"), QStringLiteral("document-edit"));
    btnApply =
        dialogButton(this, QStringLiteral("btnApply"), QStringLiteral("Save"), QStringLiteral("Save "));
    btnClose = dialogButton(this, QStringLiteral("btnClose"), QStringLiteral("OK"),
                            QStringLiteral("close the window"));
    btnCancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"),
                             QStringLiteral("Cancel changes"));

    auto* glyphs = new QHBoxLayout;
    glyphs->addWidget(btnNew);
    glyphs->addWidget(btnDelete);
    glyphs->addWidget(btnEdit);
    glyphs->addStretch();
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btnApply);
    bar->addWidget(btnClose);
    bar->addWidget(btnCancel);

    lblCas = new QLabel(QStringLiteral("CAS number:"), this);
    lblCas->setObjectName(QStringLiteral("lblCas"));
    edtCas = new QLineEdit(this);
    edtCas->setObjectName(QStringLiteral("edtCas"));
    edtCas->setMaxLength(kCasLength);
    lblSynonyms = new QLabel(QStringLiteral("Synonyms:"), this);
    lblSynonyms->setObjectName(QStringLiteral("lblSynonyms"));
    edtSynonyms = new QLineEdit(this);
    edtSynonyms->setObjectName(QStringLiteral("edtSynonyms"));
    edtSynonyms->setToolTip(QStringLiteral("Other names of the chemical, separated by \"; \""));
    auto* identity = new QFormLayout;
    identity->addRow(lblCas, edtCas);
    identity->addRow(lblSynonyms, edtSynonyms);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtSearch);
    layout->addWidget(DBGMaterial, 1);
    layout->addLayout(identity);
    layout->addLayout(glyphs);
    layout->addLayout(bar);
    resize(kEditorWindow.designWidth, kDesignHeight);

    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmEditor::search);
    // Enter saves a pending name through Save, the default button while editing; saving it from
    // the box as well would let the key go on to the OK button that Save has just made the default.
    connect(btnNew, &QToolButton::clicked, this, &TfrmEditor::newEntry);
    connect(btnEdit, &QToolButton::clicked, this, &TfrmEditor::editEntry);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmEditor::deleteEntry);
    connect(btnApply, &QPushButton::clicked, this, &TfrmEditor::save);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditor::cancelEntry);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Each move of the list refreshes the chemical identity boxes, which showIdentity skips while
    // editing.
    connect(DAOqryEditor, &Dataset::afterScroll, this, &TfrmEditor::showIdentity);
    // Starts in the browsing state: Save and Cancel are off, and OK is the default button.
    setEditState(false);
}

TfrmEditor::~TfrmEditor() = default;

void TfrmEditor::showEvent(QShowEvent* event)
{
    // prepared_ limits the setup to one run per opening. done resets it, so showing the same
    // object again runs the setup again.
    if (!prepared_) {
        prepared_ = true;
        prepareShow();
    }
    QDialog::showEvent(event);
}

void TfrmEditor::prepareShow()
{
    WindowLayout layout = context_.layout.LoadWindowLayout(kEditorWindow.sectionName());
    placeWindow(this, layout);
    // Always centred: of the stored layout only the width lasts.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setWindowTitle(EditorKind + QStringLiteral(" Editor"));
    for (QWidget* widget : {static_cast<QWidget*>(lblCas), static_cast<QWidget*>(edtCas),
                            static_cast<QWidget*>(lblSynonyms), static_cast<QWidget*>(edtSynonyms)})
        widget->setVisible(chemicals());
    reopen();
    DBGMaterial->setFocus();
}

void TfrmEditor::reopen()
{
    // EditorKind is spliced into the SQL text below, so only these two names may reach it.
    if (EditorKind != QLatin1String("Material") && EditorKind != QLatin1String("Chemical")) {
        context_.prompter.error(this, QStringLiteral("Unknown catalogue: %1").arg(EditorKind));
        return;
    }
    guarded(context_.prompter, this, [this] {
        DAOqryEditor->close();
        // For "Material" this reads SELECT Cod_Material, Material as Description FROM Material
        // ORDER BY Material, so each row's code sits in column 0.
        DAOqryEditor->setSql({QStringLiteral("SELECT Cod_%1, %1 as Description FROM %1").arg(EditorKind),
                              QStringLiteral(" ORDER BY %1").arg(EditorKind)});
        DAOqryEditor->setUpdateTable(EditorKind, QStringLiteral("Cod_") + EditorKind);
        DAOqryEditor->setFieldAlias(QStringLiteral("Description"), EditorKind);
        DAOqryEditor->open();
        // Column 0 holds the code, so only the name shows in the grid.
        DBGMaterial->setColumnHidden(0, true);
    });
    // Runs outside the guard, so the identity boxes are emptied even when the open failed.
    showIdentity();
}

bool TfrmEditor::chemicals() const
{
    return EditorKind == QLatin1String("Chemical");
}

// The CAS number and synonyms of the entry the list stands on, while browsing.
void TfrmEditor::showIdentity()
{
    // While editing, the boxes hold what the user typed. A scroll caused by append or edit must
    // not overwrite them.
    if (!chemicals() || editing_)
        return;
    edtCas->clear();
    edtSynonyms->clear();
    if (!DAOqryEditor->isOpen() || DAOqryEditor->isEmpty() || DAOqryEditor->currentRow() < 0)
        return;
    guarded(context_.prompter, this, [this] {
        const int code = DAOqryEditor->value(QStringLiteral("Cod_Chemical")).toInt();
        edtCas->setText(chemicalCas(context_.database, code));
        edtSynonyms->setText(joinSynonyms(chemicalSynonyms(context_.database, code)));
        // The cursor is moved to position 0 so that long values show their start.
        edtCas->setCursorPosition(0);
        edtSynonyms->setCursorPosition(0);
    });
}

void TfrmEditor::setEditState(bool editing)
{
    editing_ = editing;
    btnApply->setEnabled(editing);
    btnCancel->setEnabled(editing);
    // One pending entry at a time: the list commands wait until it is saved or cancelled.
    btnNew->setEnabled(!editing);
    btnEdit->setEnabled(!editing);
    btnDelete->setEnabled(!editing);
    // A role that may only read browses the list; it cannot start a change.
    if (context_.database.isReadOnly()) {
        for (QToolButton* button : {btnNew, btnEdit, btnDelete})
            button->setEnabled(false);
    }
    // Swapping the default button makes Enter store a pending name through Save, and close the
    // window through OK while browsing.
    btnClose->setDefault(!editing);
    btnApply->setDefault(editing);
    edtCas->setReadOnly(!editing);
    edtSynonyms->setReadOnly(!editing);
}

void TfrmEditor::search()
{
    // While editing, the box holds the name being typed and must not move the list.
    if (editing_ || !DAOqryEditor->isOpen() || DAOqryEditor->isEmpty())
        return;
    DAOqryEditor->locate(QStringLiteral("Description"), edtSearch->text());
}

void TfrmEditor::newEntry()
{
    if (editing_ || !DAOqryEditor->isOpen())
        return;
    const bool started = guarded(context_.prompter, this, [this] {
        // The state is set before append, so the afterScroll that append may trigger finds
        // editing_ true and leaves the cleared boxes alone.
        setEditState(true);
        edtSearch->clear();
        edtCas->clear();
        edtSynonyms->clear();
        DAOqryEditor->append();
        edtSearch->setFocus();
    });
    if (!started)
        setEditState(DAOqryEditor->isEditing());
}

void TfrmEditor::editEntry()
{
    if (editing_ || !DAOqryEditor->isOpen() || DAOqryEditor->isEmpty())
        return;
    const bool started = guarded(context_.prompter, this, [this] {
        setEditState(true);
        // The current name is copied into the box because the box is where the renamed text is
        // typed.
        edtSearch->setText(DAOqryEditor->value(QStringLiteral("Description")).toString());
        DAOqryEditor->edit();
        edtSearch->selectAll();
        edtSearch->setFocus();
    });
    if (!started)
        setEditState(DAOqryEditor->isEditing());
}

void TfrmEditor::save()
{
    if (!editing_ || !DAOqryEditor->isEditing())
        return;
    const QString name = edtSearch->text();
    if (name.trimmed().isEmpty()) {
        context_.prompter.warn(this, QStringLiteral("Please enter a name."));
        edtSearch->setFocus();
        return;
    }
    const QString codeColumn = QStringLiteral("Cod_") + EditorKind;
    const bool isNew = DAOqryEditor->state() == Dataset::State::Insert;
    bool stored = false;
    guarded(context_.prompter, this, [&] {
        Database& db = context_.database;
        bool exists = false;
        if (isNew) {
            // A new name counts as a copy when any row already has it.
            exists = RecordExists(db, EditorKind, name, EditorKind);
        } else if (name != DAOqryEditor->value(QStringLiteral("Description")).toString()) {
            // The entry itself does not count: a change of letter case only is a rename, not a copy.
            const int found = LookupCode(db, EditorKind, name, EditorKind);
            // LookupCode gives -1 when the name is absent. With the entry's own code 7, a found 7
            // is not a copy but a found 3 is.
            exists = found != -1 && found != DAOqryEditor->value(codeColumn).toInt();
        }
        if (exists) {
            context_.prompter.error(
                this, QStringLiteral("The ") + EditorKind +
                          QStringLiteral(" informed can not be included because it already exists."));
            edtSearch->setFocus();
            return;
        }
        // The code is fixed before the identity check, so the CAS number and synonyms are checked
        // against the key the entry will get.
        const int code = isNew ? NextId(db, codeColumn, EditorKind) : DAOqryEditor->value(codeColumn).toInt();
        const QStringList synonyms = splitSynonyms(edtSynonyms->text());
        if (chemicals()) {
            try {
                // Refused before anything is stored, so the entry stays pending as it was typed.
                checkChemicalIdentity(db, code, name, edtCas->text(), synonyms);
            } catch (const Error& e) {
                context_.prompter.error(this, e.message());
                (e.message().contains(QLatin1String("CAS number")) ? edtCas : edtSynonyms)->setFocus();
                if (e.message().startsWith(QLatin1String("The name ")))
                    edtSearch->setFocus();
                return;
            }
        }
        if (isNew)
            DAOqryEditor->setValue(codeColumn, code);
        DAOqryEditor->setValue(QStringLiteral("Description"), name);
        DAOqryEditor->post();
        // stored is set right after the post. A failure while writing the CAS number or synonyms
        // therefore still ends the edit, with the name already in the table.
        stored = true;
        if (chemicals()) {
            setChemicalCas(db, code, edtCas->text());
            setChemicalSynonyms(db, code, synonyms);
        }
    });
    if (!stored)
        return;
    changed_ = true;
    setEditState(false);
    {
        // The signals are blocked so that clearing the box does not run search before the list is
        // reloaded.
        const QSignalBlocker blocker(edtSearch);
        edtSearch->clear();
    }
    // The list is reloaded so the new name appears in sorted order, then the list moves to it.
    reopen();
    if (DAOqryEditor->isOpen() && !DAOqryEditor->isEmpty())
        DAOqryEditor->locate(QStringLiteral("Description"), name);
    DBGMaterial->setFocus();
}

void TfrmEditor::cancelEntry()
{
    if (DAOqryEditor->isOpen() && DAOqryEditor->isEditing())
        DAOqryEditor->cancel();
    setEditState(false);
    {
        const QSignalBlocker blocker(edtSearch);
        edtSearch->clear();
    }
    // Reloading drops an appended row from the grid and shows the stored values again.
    reopen();
    DBGMaterial->setFocus();
}

void TfrmEditor::deleteEntry()
{
    if (editing_ || !DAOqryEditor->isOpen())
        return;
    if (DAOqryEditor->isEmpty()) {
        context_.prompter.inform(this, QStringLiteral("There are no ") + EditorKind +
                                           QStringLiteral(" to be deleted."));
        return;
    }
    const QString name = DAOqryEditor->value(QStringLiteral("Description")).toString();
    if (!context_.prompter.confirm(this, QStringLiteral("Are you sure you want do delete ") + EditorKind +
                                             QStringLiteral(" \"") + name + QStringLiteral("\" ?")))
        return;
    try {
        // The database refuses to delete an entry that value rows still point to.
        DAOqryEditor->remove();
        // changed_ is set only once remove has succeeded.
        changed_ = true;
        const QSignalBlocker blocker(edtSearch);
        edtSearch->clear();
    } catch (const Error& e) {
        // A refusal for lack of rights is shown as it is. Any other failure is reported as related
        // rows.
        if (isNoRightMessage(e.message())) {
            context_.prompter.error(this, e.message());
            return;
        }
        context_.prompter.error(
            this, QStringLiteral("This ") + EditorKind +
                      QStringLiteral(" can not be deleted. there are some registers related to it."));
    }
}

void TfrmEditor::done(int result)
{
    // The placement is saved first, even when the close is then refused.
    saveWindowPlacement(this, context_, kEditorWindow.sectionName(), kEditorWindow.designWidthText());
    if (DAOqryEditor->isOpen() && DAOqryEditor->isEditing()) {
        if (!context_.prompter.confirm(this,
                                       QStringLiteral("Are you sure you want to cancel the operation?"))) {
            // The window stays open with the entry pending, but the parameter windows are still
            // told of changes stored earlier.
            if (changed_)
                emit itemListsOutdated();
            return;
        }
        DAOqryEditor->cancel();
        setEditState(false);
    }
    DAOqryEditor->close();
    if (changed_)
        emit itemListsOutdated();
    // The next show of this object places the window and reloads the list again.
    prepared_ = false;
    QDialog::done(result);
}

} // namespace strativa
