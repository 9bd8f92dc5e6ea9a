#pragma once

#include "uParameterBase.h"

#include <QHash>

class QTabWidget;

namespace strativa {

// The four soil properties of materials (table SoilParameter). A tab chooses the property; the
// item list, the value rows, the average and the conversion always refer to the active tab.
// Porosity and specific yield are dimensionless fractions, so their tabs hide every unit control.
class TfrmSoilParameter final : public TfrmParameterBase {
    Q_OBJECT
public:
    explicit TfrmSoilParameter(AppContext& context, QWidget* parent = nullptr);

    // The property code of a tab ("HC", "PO", "SY", "SS"); empty outside 0 to 3.
    static QString codeOfTab(int tab);
    int activeTab() const { return activeTab_; }

protected:
    QStringList itemQueryLines() const override;
    QStringList valueRowLines(int itemId) const override;
    void prepareSave() override;
    QList<RequiredField> requiredFields() const override;
    QString selectCondition() const override;
    void deleteItemRows(int itemId) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isFractionTab() const { return activeTab_ == 1 || activeTab_ == 2; }
    void onTabChanged(int index);
    void setupTab();
    void applyTabColumns();
    bool checkFraction();
    QString rangeMessage() const;

    QTabWidget* pagParameter = nullptr;
    int activeTab_ = 0;
    // The unit last chosen in the average box on each tab, chosen again on coming back to it.
    QHash<int, QString> unitOfTab_;
    bool checkingValue_ = false;
};

} // namespace strativa
