/*
 * Shows parameter sets in an MDI window: a list of sets on the left and a grid of the current
 * set's inputs on the right. Buttons create, rename and delete sets, and add, remove, reorder,
 * check, update and export inputs. sets_ and inputs_ mirror the list rows and grid rows by index.
 * checks_ holds check results by input id and counts only while checkedSet_ is the current set.
 * Each command first takes its dialog or confirmation, then runs its database work through run(),
 * and redraws with reload() or showInputs(), so the grid follows the database after every change.
 */
#include "uParameterSets.h"

#include "ParameterSetDialogs.h"
#include "ParameterSetsCommand.h"
#include "calc/NumberText.h"
#include "data/Citation.h"
#include "data/Database.h"
#include "export/ParameterSetExport.h"
#include "widgets/AppContext.h"
#include "widgets/BusyCursor.h"
#include "widgets/Prompter.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace strativa {

namespace {

// Positions of the cells in a grid row; ColumnCount sizes the grid.
enum Column {
    ColLabel,
    ColFigure,
    ColUnit,
    ColN,
    ColSource,
    ColReferences,
    ColTakenOn,
    ColStatus,
    ColumnCount
};

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// One side of the window: its caption above its list, and the list's buttons below.
void layOutPane(QWidget* pane, const QString& caption, QWidget* list, QLayout* buttons)
{
    // Zero margins keep the two panes flush inside the splitter. The list takes the stretch, so
    // extra height goes to it.
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, pane));
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
}

// Six significant digits in the grid; the whole figure in the cell's tip.
QString figureText(const std::optional<double>& value)
{
    // An absent figure leaves the cell blank. For example, 0.000123456789 shows as 0.000123457,
    // with the decimal separator of the user's locale.
    return value ? QLocale().toString(*value, 'g', 6) : QString();
}

// A name typed in a small dialog; empty when cancelled.
QString askName(Prompter& prompter, QWidget* parent, const QString& title, const QString& name)
{
    // The dialog lives on the stack; its editor and buttons are its children and go with it.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgSetName"));
    dialog.setWindowTitle(title);
    auto* edit = new QLineEdit(name, &dialog);
    edit->setObjectName(QStringLiteral("edtName"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (prompter.runModal(&dialog) != QDialog::Accepted)
        return {};
    // Trimmed, so a blank or all-space name also comes back empty, and callers treat it as
    // cancelled.
    return edit->text().trimmed();
}

} // namespace

TfrmParameterSets::TfrmParameterSets(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmParameterSets"));
    setWindowTitle(QStringLiteral("Parameter Sets"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* left = new QWidget(this);
    lstSets = new QListWidget(left);
    lstSets->setObjectName(QStringLiteral("lstSets"));
    btnNewSet = button(left, QStringLiteral("btnNewSet"), QStringLiteral("New..."));
    btnRenameSet = button(left, QStringLiteral("btnRenameSet"), QStringLiteral("Rename..."));
    btnDeleteSet = button(left, QStringLiteral("btnDeleteSet"), QStringLiteral("Delete"));
    auto* setButtons = new QHBoxLayout;
    setButtons->addWidget(btnNewSet);
    setButtons->addWidget(btnRenameSet);
    setButtons->addWidget(btnDeleteSet);
    layOutPane(left, QStringLiteral("Sets:"), lstSets, setButtons);

    auto* right = new QWidget(this);
    // The columns are fixed; showInputs rebuilds the rows from inputs_.
    grdInputs = new QTableWidget(0, ColumnCount, right);
    grdInputs->setObjectName(QStringLiteral("grdInputs"));
    grdInputs->setHorizontalHeaderLabels({QStringLiteral("Label"), QStringLiteral("Figure"),
                                          QStringLiteral("Unit"), QStringLiteral("n"),
                                          QStringLiteral("Status"), QStringLiteral("Source"),
                                          QStringLiteral("References"), QStringLiteral("Taken On")});
    // Whole-row single selection, which currentInput and the move commands rely on.
    grdInputs->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInputs->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInputs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInputs->verticalHeader()->hide();
    // Rows slightly taller than one line of text, with the row-number header hidden.
    grdInputs->verticalHeader()->setDefaultSectionSize(grdInputs->fontMetrics().height() + 6);
    grdInputs->setWordWrap(false);
    grdInputs->horizontalHeader()->setStretchLastSection(true);
    btnAddSite = button(right, QStringLiteral("btnAddSite"), QStringLiteral("Add Site Value..."));
    btnAddCalculation =
        button(right, QStringLiteral("btnAddCalculation"), QStringLiteral("Add Calculation..."));
    btnRemoveInput = button(right, QStringLiteral("btnRemoveInput"), QStringLiteral("Remove"));
    btnMoveUp = button(right, QStringLiteral("btnMoveUp"), QStringLiteral("Up"));
    btnMoveDown = button(right, QStringLiteral("btnMoveDown"), QStringLiteral("Down"));
    btnCheck = button(right, QStringLiteral("btnCheck"), QStringLiteral("Check"));
    btnUpdate = button(right, QStringLiteral("btnUpdate"), QStringLiteral("Update"));
    btnExport = button(right, QStringLiteral("btnExport"), QStringLiteral("Export..."));
    auto* inputButtons = new QHBoxLayout;
    for (QPushButton* b : {btnAddSite, btnAddCalculation, btnRemoveInput, btnMoveUp, btnMoveDown})
        inputButtons->addWidget(b);
    inputButtons->addStretch(1);
    for (QPushButton* b : {btnCheck, btnUpdate, btnExport})
        inputButtons->addWidget(b);
    layOutPane(right, QStringLiteral("Inputs:"), grdInputs, inputButtons);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    // Initial widths of the sets pane and the inputs pane; the stretch factor gives any extra
    // width to the inputs.
    splitter->setSizes({170, 730});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(1180, 400);

    // Choosing another set redraws the grid; a change of selected row only re-enables the buttons.
    connect(lstSets, &QListWidget::currentRowChanged, this, [this] { showInputs(); });
    connect(grdInputs, &QTableWidget::itemSelectionChanged, this, &TfrmParameterSets::enableCommands);
    connect(btnNewSet, &QPushButton::clicked, this, &TfrmParameterSets::newSet);
    connect(btnRenameSet, &QPushButton::clicked, this, &TfrmParameterSets::renameSet);
    connect(btnDeleteSet, &QPushButton::clicked, this, &TfrmParameterSets::deleteSet);
    connect(btnAddSite, &QPushButton::clicked, this, &TfrmParameterSets::addSiteValue);
    connect(btnAddCalculation, &QPushButton::clicked, this, &TfrmParameterSets::addCalculation);
    connect(btnRemoveInput, &QPushButton::clicked, this, &TfrmParameterSets::removeInput);
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { moveInput(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { moveInput(1); });
    connect(btnCheck, &QPushButton::clicked, this, &TfrmParameterSets::check);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmParameterSets::update);
    connect(btnExport, &QPushButton::clicked, this, &TfrmParameterSets::exportSet);
    // The first load goes through run, so a database failure is shown in a message box instead of
    // leaving the constructor as an exception.
    run([this] { reload(); });
}

void TfrmParameterSets::run(const std::function<void()>& command)
{
    // Every command of the window passes through here, so failures are shown over this window.
    runParameterSetStep(context_.prompter, this, command);
}

std::optional<ParameterSet> TfrmParameterSets::currentSet() const
{
    const int row = lstSets->currentRow();
    // The list rows and sets_ share their order, so the list row indexes sets_. No current row, or
    // a row past the end, gives no set.
    if (row < 0 || row >= sets_.size())
        return std::nullopt;
    return sets_.at(row);
}

const ParameterInput* TfrmParameterSets::currentInput() const
{
    const int row = grdInputs->currentRow();
    // A current row with no selected item counts as no input, so the input buttons turn off once
    // the selection is cleared.
    if (row < 0 || row >= inputs_.size() || grdInputs->selectedItems().isEmpty())
        return nullptr;
    return &inputs_.at(row);
}

void TfrmParameterSets::reload()
{
    // The current set is remembered by id, because reload replaces both sets_ and the list.
    const std::optional<ParameterSet> current = currentSet();
    sets_ = parameterSets(context_.database);
    // Blocking keeps clear() and setCurrentRow from each firing showInputs; it is called once at
    // the end instead.
    QSignalBlocker block(lstSets);
    lstSets->clear();
    // Falls back to the first set when the old one is gone, for example after deleting it, and to
    // no row when there are no sets.
    int chosen = sets_.isEmpty() ? -1 : 0;
    for (int i = 0; i < sets_.size(); ++i) {
        lstSets->addItem(sets_.at(i).name);
        if (current && sets_.at(i).id == current->id)
            chosen = i;
    }
    lstSets->setCurrentRow(chosen);
    showInputs();
}

bool TfrmParameterSets::chooseSet(const QString& name)
{
    for (int i = 0; i < sets_.size(); ++i) {
        // Matched ignoring case; with no match the current row stays and false is returned.
        if (sets_.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            // Not blocked, so a change of row redraws the grid through currentRowChanged.
            lstSets->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void TfrmParameterSets::showInputs()
{
    const std::optional<ParameterSet> set = currentSet();
    // Check results belong to checkedSet_. Moving to another set, or to none, drops them, so no
    // stale marks carry over to the wrong set.
    if (!set || set->id != checkedSet_) {
        checks_.clear();
        checkedSet_ = 0;
    }
    // The selected row is kept by position, to be reselected after the rebuild.
    const int selected = grdInputs->currentRow();
    inputs_.clear();
    // Loading runs through run. On failure inputs_ stays empty, and the grid is emptied after the
    // message.
    run([this, &set] {
        if (set)
            inputs_ = parameterInputs(context_.database, set->id);
    });
    const QHash<int, QString> texts = inputCitations(context_.database, inputs_);
    const QLocale locale;
    grdInputs->setRowCount(int(inputs_.size()));
    for (int row = 0; row < inputs_.size(); ++row) {
        const ParameterInput& input = inputs_.at(row);
        QStringList references;
        // Short citations of the input's references, each listed once; keys without citation text
        // are skipped.
        for (int key : input.referenceKeys) {
            const QString label = shortCitation(texts.value(key));
            if (!label.isEmpty() && !references.contains(label))
                references << label;
        }
        QString status;
        const auto found = checks_.constFind(input.id);
        const bool stale = found != checks_.cend() && found->stale;
        // Inputs never checked get an empty status. A fresh result reads "current", and a stale
        // one with a problem shows that problem. Otherwise the old and new figures are shown: 0.25
        // to 0.3 with counts 12 to 14 reads "stale: 0.25 → 0.3, n 12 → 14".
        if (found != checks_.cend()) {
            if (!found->stale) {
                status = QStringLiteral("current");
            } else if (!found->problem.isEmpty()) {
                status = QStringLiteral("stale: ") + found->problem;
            } else {
                status = QStringLiteral("stale: %1 → %2")
                             .arg(figureText(found->oldValue), figureText(found->newValue));
                // The count is added only when both counts are known and they differ.
                if (found->oldCount != found->newCount && found->oldCount && found->newCount)
                    status += QStringLiteral(", n %1 → %2")
                                  .arg(locale.toString(*found->oldCount), locale.toString(*found->newCount));
                if (found->changes.contains(QStringLiteral("references")))
                    status += QStringLiteral(", references changed");
            }
        }
        // Cells in the order of the header labels. The source cell joins the input's origin and,
        // after a dash, its note.
        const QStringList cells{input.label,
                                figureText(input.value),
                                input.unit,
                                input.rowCount ? locale.toString(*input.rowCount) : QString(),
                                status,
                                inputOrigin(input) +
                                    (input.note.isEmpty() ? QString() : QStringLiteral(" — ") + input.note),
                                references.join(QStringLiteral("; ")),
                                input.takenOn};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (column == ColFigure || column == ColN)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column == ColFigure && input.value)
                item->setToolTip(formatGeneral(*input.value, locale));
            else if (column == ColSource || column == ColReferences || column == ColStatus)
                item->setToolTip(cells.at(column));
            // Stale rows get an amber background and a "! " before the label, so they stand out
            // without reading the status.
            if (stale) {
                item->setBackground(QColor(255, 236, 179));
                if (column == ColLabel)
                    item->setText(QStringLiteral("! ") + input.label);
            }
            grdInputs->setItem(row, column, item);
        }
    }
    grdInputs->resizeColumnsToContents();
    // Long sources and reference lists are cut; their tips hold them whole.
    for (int column : {int(ColSource), int(ColReferences), int(ColStatus)})
        grdInputs->setColumnWidth(column, std::min(grdInputs->columnWidth(column), 330));
    // Reselects the old position only when it still exists; it no longer does after the last row
    // is removed.
    if (selected >= 0 && selected < inputs_.size())
        grdInputs->selectRow(selected);
    enableCommands();
}

void TfrmParameterSets::enableCommands()
{
    // Edits need a writable database; Check and Export only read, so they stay available on a
    // read-only one.
    const bool haveSet = currentSet().has_value();
    const bool haveInput = currentInput() != nullptr;
    const bool writable = !context_.database.isReadOnly();
    btnNewSet->setEnabled(writable);
    btnRenameSet->setEnabled(haveSet && writable);
    btnDeleteSet->setEnabled(haveSet && writable);
    btnAddSite->setEnabled(haveSet && writable);
    // A calculation takes its inputs from the set's labels, so it needs at least one input.
    btnAddCalculation->setEnabled(haveSet && writable && !inputs_.isEmpty());
    btnRemoveInput->setEnabled(haveInput && writable);
    // Up is off on the first row and Down on the last.
    btnMoveUp->setEnabled(haveInput && writable && grdInputs->currentRow() > 0);
    btnMoveDown->setEnabled(haveInput && writable && grdInputs->currentRow() + 1 < inputs_.size());
    btnCheck->setEnabled(haveSet && !inputs_.isEmpty());
    // Update is offered only when the last check found a stale input.
    btnUpdate->setEnabled(haveSet && writable && anyStale(checks_.values()));
    btnExport->setEnabled(haveSet);
}

void TfrmParameterSets::newSet()
{
    const QString name = askName(context_.prompter, this, QStringLiteral("New Parameter Set"), {});
    // An empty name means the dialog was cancelled or left blank.
    if (name.isEmpty())
        return;
    run([this, &name] {
        // After creation, reload lists the new set and chooseSet makes it current. If creation
        // throws, neither runs and run reports the exception.
        createParameterSet(context_.database, name);
        reload();
        chooseSet(name);
    });
}

void TfrmParameterSets::renameSet()
{
    const std::optional<ParameterSet> set = currentSet();
    if (!set)
        return;
    const QString name = askName(context_.prompter, this, QStringLiteral("Rename Parameter Set"), set->name);
    // An unchanged name is not written. The comparison is case-sensitive, so a change of case
    // alone is saved.
    if (name.isEmpty() || name == set->name)
        return;
    run([this, &set, &name] {
        renameParameterSet(context_.database, set->id, name);
        reload();
    });
}

void TfrmParameterSets::deleteSet()
{
    const std::optional<ParameterSet> set = currentSet();
    if (!set)
        return;
    if (!context_.prompter.confirm(
            this, QStringLiteral("Delete the parameter set '%1' and its inputs?").arg(set->name)))
        return;
    run([this, &set] {
        // After deletion, reload falls back to the first remaining set.
        deleteParameterSet(context_.database, set->id);
        reload();
    });
}

void TfrmParameterSets::addSiteValue()
{
    const std::optional<ParameterSet> set = currentSet();
    if (!set)
        return;
    SiteValueDialog dialog(this);
    if (context_.prompter.runModal(&dialog) != QDialog::Accepted)
        return;
    // The figure is parsed before any database work; a non-number is reported with the raw typed
    // text, and nothing is added.
    bool ok = false;
    const Figure figure = dialog.figure(&ok);
    if (!ok) {
        context_.prompter.warn(this, QStringLiteral("'%1' is not a number.").arg(dialog.edtValue->text()));
        return;
    }
    run([&] {
        // The dialog is still alive on the stack, so its label and note are read inside the step.
        addSiteInput(context_.database, set->id, dialog.label(), figure, dialog.note());
        showInputs();
    });
}

void TfrmParameterSets::addCalculation()
{
    const std::optional<ParameterSet> set = currentSet();
    if (!set)
        return;
    QStringList labels;
    // The labels of the set's inputs, in grid order, are the choices for each calculation input.
    for (const ParameterInput& input : inputs_)
        labels << input.label;
    CalculationDialog dialog(labels, this);
    if (context_.prompter.runModal(&dialog) != QDialog::Accepted)
        return;
    run([&] {
        addCalculationInput(context_.database, set->id, dialog.label(), dialog.definition(), dialog.note());
        showInputs();
    });
}

void TfrmParameterSets::removeInput()
{
    const ParameterInput* input = currentInput();
    if (!input)
        return;
    if (!context_.prompter.confirm(this, QStringLiteral("Remove '%1' from the set?").arg(input->label)))
        return;
    // The id is copied because showInputs rebuilds inputs_, which would leave input pointing at a
    // destroyed element.
    const int id = input->id;
    run([this, id] {
        removeParameterInput(context_.database, id);
        showInputs();
    });
}

void TfrmParameterSets::moveInput(int step)
{
    const ParameterInput* input = currentInput();
    if (!input)
        return;
    const int id = input->id;
    // The target row is computed before the grid is rebuilt, and the selection is moved to it
    // afterwards. Up from row 3 gives row 2.
    const int row = grdInputs->currentRow() + step;
    run([this, id, row] {
        // row + 1 is the target row's number counted from one.
        moveParameterInput(context_.database, id, row + 1);
        showInputs();
        grdInputs->selectRow(row);
    });
}

void TfrmParameterSets::recheck(int setId)
{
    // Replaces all earlier results. checkedSet_ records the set they belong to, so showInputs
    // keeps them only while that set is current.
    checks_.clear();
    for (const InputCheck& c : checkParameterSet(context_.database, setId))
        checks_.insert(c.inputId, c);
    checkedSet_ = setId;
    showInputs();
}

void TfrmParameterSets::check()
{
    const std::optional<ParameterSet> set = currentSet();
    if (!set)
        return;
    run([this, &set] {
        // The busy cursor lasts until the step returns, including the grid redraw in recheck.
        BusyCursor busy;
        recheck(set->id);
    });
}

void TfrmParameterSets::update()
{
    const std::optional<ParameterSet> set = currentSet();
    if (!set)
        return;
    run([this, &set] {
        BusyCursor busy;
        updateParameterSet(context_.database, set->id);
        // What is current now, and what could not be brought up to date.
        recheck(set->id);
    });
}

void TfrmParameterSets::exportSet()
{
    const std::optional<ParameterSet> set = currentSet();
    if (!set)
        return;
    const QString path =
        context_.prompter.saveFile(this, QStringLiteral("Export Parameter Set"), QString(),
                                   QStringLiteral("Markdown report (*.md);;JSON (*.json);;CSV (*.csv)"));
    if (path.isEmpty())
        return;
    run([this, &set, &path] {
        BusyCursor busy;
        // The format follows the file suffix, with case ignored; any suffix other than json or
        // csv, or none, gives the Markdown report.
        const QString suffix = QFileInfo(path).suffix().toLower();
        const QString text = suffix == QLatin1String("json")  ? parameterSetJson(context_.database, *set)
                             : suffix == QLatin1String("csv") ? parameterSetCsv(context_.database, *set)
                                                              : parameterSetMarkdown(context_.database, *set);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an existing file as it was. Any failure throws an Error, which run reports.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    });
}

} // namespace strativa
