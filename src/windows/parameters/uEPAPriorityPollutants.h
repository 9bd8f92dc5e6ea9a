#pragma once

#include "uParameterBase.h"

class QAction;
class QMenu;

namespace strativa {

class ReferenceLinks;

// Physical and chemical properties of chemicals (table PriorityPollutants). A row holds several
// quantities, so the average and conversion boxes each choose a field; a row has no reference
// column of its own but any number of references linked through EPA_REF, listed in a grid of
// their own (ReferenceLinks). Links picked during an edit are pending until Save, which stores
// them with the row in one transaction, and so are removals of stored links: Cancel leaves the
// stored links exactly as they were.
class TfrmEPAPriorityPollutants final : public TfrmParameterBase {
    Q_OBJECT
public:
    explicit TfrmEPAPriorityPollutants(AppContext& context, QWidget* parent = nullptr);

    // The reference grid's dataset (columns Status, ReferenceID, Reference, Type).
    Dataset* referenceLinks() const;

protected:
    QGroupBox* buildValueBox() override;
    QList<RequiredField> requiredFields() const override;
    QWidget* firstInputWidget() const override;
    void deleteItemRows(int itemId) override;
    void beforeRowDelete(int rowId) override;
    void saveWithRow(int rowId) override;

    void cancelRow() override;
    void pickReference() override;

private:
    int currentRowId() const;
    void followValueRow();
    void followEditState();
    void viewReference();
    void removeLink();

    QLineEdit* DBECas = nullptr;
    QLineEdit* DBEChemicalType = nullptr;
    QLineEdit* DBEKinimeatic = nullptr;
    QLineEdit* DBEHenrysEst = nullptr;
    QLineEdit* DBEPressureEst = nullptr;
    QLineEdit* DBELogEst = nullptr;
    QLineEdit* DBEDensityEst = nullptr;
    QComboBox* DBEDensityMin = nullptr;
    QLineEdit* DBESolubilityEst = nullptr;
    QComboBox* DBESolubilityMin = nullptr;
    DataGrid* DBGReference = nullptr;
    QMenu* popReference = nullptr;
    QAction* mnuView = nullptr;
    QAction* mnuDelete = nullptr;

    ReferenceLinks* links_ = nullptr;
    DatasetModel* linkModel_ = nullptr;
};

} // namespace strativa
