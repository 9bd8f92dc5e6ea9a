#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace strativa {

struct AppContext;
class Dataset;
class ReferenceFieldsTab;

// Writes one literature reference (its text and type, and on a second tab its structured fields),
// or several in a row with Save/New. Opened by the reference list: it opens tbRef, starts a new
// row or edits one, shows the dialog, reads the outputs and closes the table. A reference saved
// with fields and no text gets a text composed from them.
class TfrmAddReference : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddReference(strativa::AppContext& context, QWidget* parent = nullptr);
    ~TfrmAddReference() override;

    // Outputs: the text of the row saved last, and the text last refused as a duplicate.
    QString LastSavedReference;
    QString RefusedReference;

    // The REFERENCE table (ReferenceID, Reference, Type).
    Dataset* tbRef = nullptr;
    void openTable();
    void closeTable();
    // A new pending row (empty text, no type).
    void startNew();
    // Puts the row with this ReferenceID into edit; false when there is no such row.
    bool editReference(int referenceId);
    // The ReferenceID of the row tbRef stands on, or -1.
    int currentReferenceId() const;

    // Marks the Type choice at index (0 "Soil Properties" ... 5 "Chemical Properties"); an index
    // beyond the last falls on the last, a negative one marks nothing.
    void presetType(int index);
    // The marked choice, or -1.
    int typeIndex() const;

    // True when the pending row may be saved; otherwise warns and moves the focus.
    bool VerifyFieldsFillOuted();

    QTabWidget* tabPages = nullptr;
    ReferenceFieldsTab* tabFields = nullptr;
    QPlainTextEdit* DBMReference = nullptr;
    QGroupBox* grpType = nullptr; // the radio group "Type"
    QButtonGroup* rdoType = nullptr;
    QPushButton* btnSelect = nullptr;    // Save/New
    QPushButton* btnSaveClose = nullptr; // Save/Close
    QPushButton* btnCancel = nullptr;

    void done(int result) override;

private:
    bool saveRow();
    // Checks the fields tab and composes an empty text from its fields; false (after a warning)
    // when a field cannot be saved.
    bool prepareFields();
    void saveAndNew();
    void saveAndClose();
    void showRow();
    void clearType();

    AppContext& context_;
    int editedId_ = -1; // the row edited or saved last
};

} // namespace strativa
