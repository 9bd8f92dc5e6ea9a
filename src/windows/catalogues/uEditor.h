#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace strativa {

struct AppContext;
class Dataset;
class DatasetModel;
class DataGrid;

// Keeps the materials or the chemicals (EditorKind "Material" or "Chemical"): lists them by
// name, finds them by their first letters, adds, renames and deletes them. Modal; the main
// window sets EditorKind, shows it through the prompter and frees it.
class TfrmEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditor(strativa::AppContext& context, QWidget* parent = nullptr);
    ~TfrmEditor() override;

    QString EditorKind; // "Material" or "Chemical"

    // True once a name was added, changed or deleted in this opening: the parameter windows'
    // item lists must then be re-read.
    bool hasChanges() const { return changed_; }

    DataGrid* DBGMaterial = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnEdit = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCancel = nullptr;
    // Chemicals only: the CAS number and the synonyms ("; "-separated) of the current entry, shown
    // while browsing and edited with its name.
    QLabel* lblCas = nullptr;
    QLineEdit* edtCas = nullptr;
    QLabel* lblSynonyms = nullptr;
    QLineEdit* edtSynonyms = nullptr;

    // The catalogue (columns Cod_K and Description).
    Dataset* DAOqryEditor = nullptr;

    bool isEditing() const { return editing_; }

    void done(int result) override;

signals:
    // Each time the window is asked to close: the open parameter windows re-read their item lists.
    void itemListsOutdated();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepareShow();
    void reopen();
    void setEditState(bool editing);
    void search();
    void newEntry();
    void editEntry();
    void save();
    void cancelEntry();
    void deleteEntry();
    bool chemicals() const;
    void showIdentity();

    AppContext& context_;
    DatasetModel* model_ = nullptr;
    bool prepared_ = false;
    bool editing_ = false;
    bool changed_ = false;
};

} // namespace strativa
