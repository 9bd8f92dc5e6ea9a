#pragma once

#include "data/ChemicalNameIndex.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace strativa {

struct AppContext;

// Picks the material or chemical (or, for "Both", the chemical and material pair) for which a
// parameter window adds its first value row. Modal; the caller sets the inputs, shows it through
// the prompter, reads the outputs and frees it. The lists are filled when the dialog is first shown.
class TfrmSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelect(strativa::AppContext& context, QWidget* parent = nullptr);
    ~TfrmSelect() override;

    // Inputs. ItemTable and ItemCondition are program texts placed into the exclusion query;
    // they must never carry user input.
    QString ItemTable;       // the caller's parameter table, e.g. "HalfLife"
    QString ItemKind;        // "Material", "Chemical" or "Both"
    QString ItemCondition;   // e.g. " Where Parameter = 'PO'"; empty for most callers
    QString DefaultMaterial; // "Both": material name to preselect
    QString DefaultChemical; // "Both": chemical name to preselect

    // Outputs.
    bool Confirmed = false;
    int SelectedMaterialId = -1;
    int SelectedChemicalId = -1;

    // Controls (objectNames as the member names). The chosen names are the texts of the lists:
    // cboChemical holds the first list (materials for the kind "Material").
    QLabel* lblChemical = nullptr;
    QComboBox* cboChemical = nullptr;
    QLabel* lblMaterial = nullptr;
    QComboBox* cboMaterial = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // Chemicals (kinds "Chemical" and "Both"): a search box that moves the chemical list to the
    // first name beginning with the text, else to the chemical a synonym or CAS number beginning
    // with it belongs to, which lblNameMatch then names.
    QLineEdit* edtSearch = nullptr;
    QLabel* lblNameMatch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepareShow();
    void setListWidth(int width, bool both);
    void fillOneList();
    void fillBothLists();
    void confirm();
    void searchChemical(const QString& text);

    AppContext& context_;
    QGridLayout* lists_ = nullptr;
    bool prepared_ = false;
    ChemicalNameIndex chemicalNames_;
    bool chemicalNamesLoaded_ = false;
    QHash<int, int> chemicalIndex_; // chemical code -> its entry in cboChemical
};

} // namespace strativa
