#pragma once

#include "uParameterBase.h"

class QLineEdit;

namespace strativa {

// Drinking water standards of chemicals (table DrinkingWaterStandard): a maximum contaminant
// level with its concentration unit and a free-text type of standard.
class TfrmDrinkingWaterStandard final : public TfrmParameterBase {
    Q_OBJECT
public:
    explicit TfrmDrinkingWaterStandard(AppContext& context, QWidget* parent = nullptr);

protected:
    int extraValueRows(QGridLayout* grid, int row) override;

private:
    QLineEdit* DBEStandardType = nullptr;
};

} // namespace strativa
