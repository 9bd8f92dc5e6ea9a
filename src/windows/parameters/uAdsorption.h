#pragma once

#include "uParameterBase.h"

#include <memory>
#include <optional>

namespace strativa {

// Adsorption of one chemical on one material (table Adsorption). Two lists, one above the other:
// the chemicals with adsorption rows, and the materials with rows together with the chemical
// selected above; the value rows are those of the selected pair. The common item list of the
// base is the material list.
class TfrmAdsorption final : public TfrmParameterBase {
    Q_OBJECT
public:
    explicit TfrmAdsorption(AppContext& context, QWidget* parent = nullptr);
    ~TfrmAdsorption() override;

    // "C" once the focus has entered the chemical list, "M" once it entered the material list;
    // empty at start and after every use of the delete-item button. Decides what that button deletes.
    const QString& ActiveList() const { return activeList_; }

    // Rebuilds and opens the material list for a chemical (0: none, an empty list).
    void LoadMaterials(int chemicalId);
    // Moves the chemical list to the first chemical whose name begins with text.
    bool LocateChemical(const QString& text);

protected:
    QStringList itemQueryLines() const override;
    QStringList valueRowLines(int itemId) const override;

    void setNewRowKeys(int itemId) override;
    void afterRowDeleted(bool lastRow) override;
    void prepareSelect(TfrmSelect& dialog) override;
    int selectedItemId(const TfrmSelect& dialog) const override;
    void showSelectedItem(const TfrmSelect& dialog, int itemId) override;

    void editRow() override;
    void saveRow() override;
    void cancelRow() override;
    void deleteItem() override;

private:
    void buildChemicalList();
    void openChemicals();
    void showPair(const QString& chemical, const QString& material);
    int currentChemicalId() const;
    QString currentChemicalName() const;
    void onChemicalScrolled();
    void onChemicalClicked();
    void enterList(const QString& list);
    void followEditState();
    // Loads the rows of whatever pair the two lists now show.
    void loadCurrentPair();

    QLineEdit* edtSearch1 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    Dataset* chemicals_ = nullptr;
    std::unique_ptr<ChemicalSearch> chemicalSearch_; // edtSearch1 finds synonyms and CAS numbers too
    DatasetModel* chemicalModel_ = nullptr;
    QString activeList_;
    // The chemical of a new pair while its rows are read; the chemical list does not list it yet.
    std::optional<int> newPairChemical_;
    // The chemical of the pair last chosen in the Select dialog, for the new pair's first row.
    int selectedChemical_ = 0;
};

} // namespace strativa
