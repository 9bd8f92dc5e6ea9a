/*
 * Runs the reference import and export commands, with every dialog and message going through the
 * context's prompter. Import asks for a file and then a reference type, and imports inside guarded
 * under a busy cursor. Export first collects the ids behind the active window's rows so
 * ReferenceExportDialog can show their count. It then asks for the scope and the file, and
 * writeAndReport resolves the chosen ids and loads and writes the records inside one guarded step.
 */
#include "ReferenceCommands.h"

#include "Error.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ParameterTables.h"
#include "data/ReferenceStore.h"
#include "export/ReferenceExport.h"
#include "import/ReferenceImport.h"
#include "widgets/AppContext.h"
#include "widgets/BusyCursor.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "windows/catalogues/CatalogueTypes.h"
#include "windows/parameters/uParameterBase.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace strativa {

namespace {

// Makes OK and Cancel buttons wired to accept and reject, with fixed object names so each can be
// looked up by name.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Each item's data is the type code at the same index as its name, so referenceTypeCodes must line
// up with referenceTypeNames. The optional first item carries an empty string, which is what
// typeCode() returns for no type, and it is the combo's default.
QComboBox* typeCombo(QWidget* parent, bool withNone)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cboType"));
    if (withNone)
        combo->addItem(QStringLiteral("No type (listed under every type)"), QString());
    const QStringList& names = referenceTypeNames();
    for (int i = 0; i < names.size(); ++i)
        combo->addItem(names.at(i), referenceTypeCodes().at(i));
    return combo;
}

} // namespace

ReferenceTypeDialog::ReferenceTypeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReferenceType"));
    setWindowTitle(QStringLiteral("Import References"));
    cboType = typeCombo(this, true);
    auto* label = new QLabel(QStringLiteral("Reference type of the imported references:"), this);
    label->setBuddy(cboType);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(cboType);
    layout->addWidget(okCancel(this));
}

QString ReferenceTypeDialog::typeCode() const
{
    return cboType->currentData().toString();
}

ReferenceExportDialog::ReferenceExportDialog(const QString& windowTitle, int windowRows, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportReferences"));
    setWindowTitle(QStringLiteral("Export References"));
    group_ = new QButtonGroup(this);
    // A negative windowRows means there is no window: that option stays disabled and All is
    // checked instead. The count is formatted in the user's locale, so 1234 may show as 1,234.
    const QString rowsText = windowRows < 0
                                 ? QStringLiteral("The references of the rows the active window lists")
                                 : QStringLiteral("The references of the rows the %1 window lists (%2)")
                                       .arg(windowTitle, QLocale().toString(windowRows));
    rdoWindowRows = new QRadioButton(rowsText, this);
    rdoWindowRows->setObjectName(QStringLiteral("rdoWindowRows"));
    rdoWindowRows->setEnabled(windowRows >= 0);
    rdoOfType = new QRadioButton(QStringLiteral("The references of the reference type:"), this);
    rdoOfType->setObjectName(QStringLiteral("rdoOfType"));
    rdoAll = new QRadioButton(QStringLiteral("All references"), this);
    rdoAll->setObjectName(QStringLiteral("rdoAll"));
    // The button ids equal the Scope values, which lets scope() cast checkedId() directly. The
    // constructor always checks one button.
    group_->addButton(rdoWindowRows, WindowRows);
    group_->addButton(rdoOfType, OfType);
    group_->addButton(rdoAll, All);
    cboType = typeCombo(this, false);
    cboType->setEnabled(false);
    connect(rdoOfType, &QRadioButton::toggled, cboType, &QWidget::setEnabled);
    (windowRows >= 0 ? rdoWindowRows : rdoAll)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rdoWindowRows);
    layout->addWidget(rdoOfType);
    layout->addWidget(cboType);
    layout->addWidget(rdoAll);
    layout->addWidget(okCancel(this));
}

ReferenceExportDialog::Scope ReferenceExportDialog::scope() const
{
    return Scope(group_->checkedId());
}

QString ReferenceExportDialog::typeCode() const
{
    return cboType->currentData().toString();
}

// When the table has no reference column, the rows are linked through their row id, and those ids
// go to referenceIdsLinkedTo. Otherwise the reference column holds the ids itself. Null cells are
// skipped and the set drops repeats, so the values 5, null, 3, 5 give [3, 5]. A missing or closed
// dataset gives an empty list, and a missing column throws Error.
QList<int> referenceIdsOfListedRows(Database& db, const TfrmParameterBase& window)
{
    const ParameterTable& table = window.table();
    const Dataset* rows = window.valueDataset();
    if (!rows || !rows->isOpen())
        return {};
    const bool linked = table.referenceColumn.isEmpty();
    const int column = rows->columnIndex(linked ? table.rowIdColumn : table.referenceColumn);
    if (column < 0)
        throw Error(QStringLiteral("The window lists no column %1.")
                        .arg(linked ? table.rowIdColumn : table.referenceColumn));
    QSet<int> ids;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QVariant id = rows->valueAt(row, column);
        if (!id.isNull())
            ids.insert(id.toInt());
    }
    QList<int> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return linked ? referenceIdsLinkedTo(db, sorted) : sorted;
}

bool importReferencesInteractive(AppContext& context, QWidget* owner)
{
    const QString path = context.prompter.openFile(
        owner, QStringLiteral("Import References"), QDir::homePath(),
        QStringLiteral(
            "Reference files (*.bib *.ris *.json);;BibTeX (*.bib);;RIS (*.ris);;CSL-JSON (*.json)"));
    // Cancelling either dialog returns false before anything is imported.
    if (path.isEmpty())
        return false;
    ReferenceTypeDialog typeDialog(owner);
    if (context.prompter.runModal(&typeDialog) != QDialog::Accepted)
        return false;
    ReferenceImportSummary summary;
    const bool imported = guarded(
        context.prompter, owner,
        [&] {
            // The busy cursor lives only inside the step, so it is gone before any error or the
            // summary is shown.
            BusyCursor busy;
            summary = importReferenceFile(context.database, path, typeDialog.typeCode());
        },
        QStringLiteral("Strativa"));
    if (!imported)
        return false;
    // The summary is shown even when nothing was added, but only an import that added references
    // returns true.
    context.prompter.inform(owner, summary.describe());
    return summary.added > 0;
}

namespace {

// The file to write, asked for; .bib added when its extension names no format. Empty: cancelled.
QString askExportFile(AppContext& context, QWidget* owner, ReferenceExportFormat& format)
{
    QString path =
        context.prompter.saveFile(owner, QStringLiteral("Export References"), QDir::homePath(),
                                  QStringLiteral("BibTeX (*.bib);;RIS (*.ris);;CSL-JSON (*.json)"));
    if (path.isEmpty())
        return {};
    // format is set from the extension, or BibTeX when the extension names no format. refs.ris
    // gives RIS, while refs or refs.txt gets .bib appended and is written as BibTeX.
    const std::optional<ReferenceExportFormat> named = referenceExportFormatOfFile(path);
    format = named.value_or(ReferenceExportFormat::BibTeX);
    if (!named)
        path += QStringLiteral(".bib");
    return path;
}

bool writeAndReport(AppContext& context, QWidget* owner, const QString& path, ReferenceExportFormat format,
                    const std::function<QList<int>()>& ids)
{
    // ids is called inside the guarded step under the busy cursor, so a failing query is reported
    // the same way as a failing write. The reported count is of the records loaded, not of the ids
    // asked for.
    int written = 0;
    const bool done = guarded(
        context.prompter, owner,
        [&] {
            BusyCursor busy;
            const QList<ReferenceRecord> references = loadReferenceRecords(context.database, ids());
            writeReferenceFile(path, writeReferences(references, format));
            written = int(references.size());
        },
        QStringLiteral("Strativa"));
    if (!done)
        return false;
    context.prompter.inform(owner, QStringLiteral("%1 references written to %2.")
                                       .arg(QLocale().toString(written), QDir::toNativeSeparators(path)));
    return true;
}

} // namespace

bool exportReferenceIds(AppContext& context, QWidget* owner, const QList<int>& referenceIds)
{
    // An empty selection is warned about before any file dialog opens.
    if (referenceIds.isEmpty()) {
        context.prompter.warn(owner, QStringLiteral("There is no reference to export."));
        return false;
    }
    ReferenceExportFormat format = ReferenceExportFormat::BibTeX;
    const QString path = askExportFile(context, owner, format);
    if (path.isEmpty())
        return false;
    return writeAndReport(context, owner, path, format, [&] { return referenceIds; });
}

bool exportReferencesInteractive(AppContext& context, QWidget* owner, TfrmParameterBase* active)
{
    QList<int> windowIds;
    // The window's ids are gathered before the dialog opens so it can show their count. If
    // gathering throws, guarded reports it and the command ends. A null active gives -1, which
    // disables the window option.
    if (active && !guarded(context.prompter, owner,
                           [&] { windowIds = referenceIdsOfListedRows(context.database, *active); }))
        return false;
    ReferenceExportDialog choice(active ? active->table().title : QString(),
                                 active ? int(windowIds.size()) : -1, owner);
    if (context.prompter.runModal(&choice) != QDialog::Accepted)
        return false;
    ReferenceExportFormat format = ReferenceExportFormat::BibTeX;
    const QString path = askExportFile(context, owner, format);
    if (path.isEmpty())
        return false;
    // The lambda captures by reference, and writeAndReport calls it before returning. All, and any
    // other scope value, query referenceIdsOfType with an empty type code.
    return writeAndReport(context, owner, path, format, [&] {
        switch (choice.scope()) {
        case ReferenceExportDialog::WindowRows:
            return windowIds;
        case ReferenceExportDialog::OfType:
            return referenceIdsOfType(context.database, choice.typeCode());
        case ReferenceExportDialog::All:
            break;
        }
        return referenceIdsOfType(context.database, QString());
    });
}

} // namespace strativa
