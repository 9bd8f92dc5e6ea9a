#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace strativa {

struct AppContext;
class Dataset;
class DatasetModel;
class DataGrid;

// The pick handed back by the reference list after it closes. Empty text means nothing was picked.
// Single-type pickers: the picked Reference text and its ReferenceID. The Chemical Properties
// picker: the ReferenceIDs not yet linked to the caller's row, as decimal text joined by commas
// (PickedReferenceId is then not meaningful).
extern QString PickedReferenceText;
extern int PickedReferenceId;

// The literature reference list: a browser (ReferenceType empty) or a picker for a parameter
// window (ReferenceType one of SP, AD, DI, HL, DW, PP). Modal; the opener sets the inputs,
// shows it through the prompter and frees it. The list is read when the dialog is first shown.
class TfrmReference : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReference(strativa::AppContext& context, QWidget* parent = nullptr);
    ~TfrmReference() override;

    // Inputs, set before showing.
    QString ReferenceType;   // "SP", "AD", "DI", "HL", "DW", "PP" or empty (browser)
    QString LocateReference; // the list moves to the first reference beginning with it
    QString PollutantRowId;  // Chemical Properties: EPAPriorityPollutantsID of the caller's row

    // The filter entries in order; index 6 is "All". typeCodeOf(6) is empty.
    static const QStringList& filterEntries();
    static QString typeCodeOf(int filterIndex);
    static int filterIndexOf(const QString& typeCode); // -1 for an unknown code

    // Controls (objectNames as the member names).
    QComboBox* cboFilter = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* btnShowAll = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnEdit = nullptr;
    QPushButton* btnSelect = nullptr;
    QPushButton* btnCancel = nullptr;
    QToolButton* btnExport = nullptr; // shown when the opener sets exportReferences

    // Writes the selected references to a reference file; set by an opener that offers it.
    std::function<void(const QList<int>& referenceIds)> exportReferences;
    // The keys of the selected rows in list order; the current row's when none is selected.
    QList<int> selectedReferenceIds() const;

    // The list (columns ReferenceID, Reference, ReferenceReal, Type).
    Dataset* DAOqryRef = nullptr;

    // Rebuilds the list from the filter and the search text.
    void Requery();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepareShow();
    void addReference();
    void editReference();
    void deleteReference();
    void selectReference();
    void showCurrentText();
    void moveToId(int referenceId);

    AppContext& context_;
    DatasetModel* model_ = nullptr;
    QLabel* lblSelect_ = nullptr;
    bool prepared_ = false;
    bool closed_ = false;
};

} // namespace strativa
