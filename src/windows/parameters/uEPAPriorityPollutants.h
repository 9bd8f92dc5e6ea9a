#pragma once

#include "uParameterBase.h"

class QAction;
class QMenu;

namespace strativa {

// Physical and chemical properties of chemicals (table PriorityPollutants). A row holds several
// quantities, so the average and conversion boxes each choose a field; a row has no reference
// column of its own but any number of references linked through EPA_REF, listed in a grid of
// their own. Links picked during an edit are pending until Save, and so are removals of stored
// links: Cancel leaves the stored links exactly as they were.
class TfrmEPAPriorityPollutants final : public TfrmParameterBase {
    Q_OBJECT
public:
    explicit TfrmEPAPriorityPollutants(AppContext& context, QWidget* parent = nullptr);

    // Reopens the reference grid with the stored links of a value row (0: none).
    void LoadReferenceLinks(int rowId);
    // Reopens the reference grid with these references, pending ('N') and stored ('O').
    void ShowReferenceLinks(const QList<int>& pendingIds, const QList<int>& storedIds);
    // The ReferenceIDs of the grid's pending links in grid order, leaving out one (0: none).
    QList<int> PendingLinkIds(int leaveOut = 0) const;
    // The ReferenceIDs stored for a row, less the removals waiting for Save.
    QList<int> StoredLinkIds(int rowId) const;
    // The reference grid's dataset (columns Status, ReferenceID, Reference, Type).
    Dataset* referenceLinks() const { return links_; }

protected:
    QGroupBox* buildValueBox() override;
    void conversionSource(QString* value, QString* unit) const override;
    const ValueField* averageField() const override;
    QString formatAverage(double mean) const override;
    QList<RequiredField> requiredFields() const override;
    QWidget* firstInputWidget() const override;
    void deleteItemRows(int itemId) override;
    void beforeRowDelete(int rowId) override;

    void saveRow() override;
    void cancelRow() override;
    void pickReference() override;

private:
    int currentRowId() const;
    void FillAverageUnits();
    void FillConversionUnits();
    void followValueRow();
    void followEditState();
    void SavePendingLinks(int rowId);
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

    Dataset* links_ = nullptr;
    DatasetModel* linkModel_ = nullptr;
    // Stored links the user removed during the pending edit; deleted by Save, forgotten by Cancel.
    QList<int> removedLinks_;
    // What Save stores once the row is posted, taken before the post re-reads the rows.
    QList<int> linksToAdd_;
    QList<int> linksToRemove_;
    bool saving_ = false;
};

} // namespace strativa
