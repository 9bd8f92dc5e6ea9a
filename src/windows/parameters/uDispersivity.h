#pragma once

#include "uParameterBase.h"

class QComboBox;
class QLineEdit;

namespace strativa {

// Dispersivity of materials at a travel distance (table Dispersity): two lengths per row, each
// with its unit, so the average and conversion boxes each choose the field they act on.
class TfrmDispersivity final : public TfrmParameterBase {
    Q_OBJECT
public:
    explicit TfrmDispersivity(AppContext& context, QWidget* parent = nullptr);

protected:
    QGroupBox* buildValueBox() override;
    QList<RequiredField> requiredFields() const override;
    QWidget* firstInputWidget() const override;

private:
    QLineEdit* DBEValueDispersivity = nullptr;
    QComboBox* cboUnitDisp = nullptr;
    QLineEdit* DBEValueDistance = nullptr;
    QComboBox* cboUnitDist = nullptr;
};

} // namespace strativa
