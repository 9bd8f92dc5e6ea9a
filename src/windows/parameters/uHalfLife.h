#pragma once

#include "uParameterBase.h"

namespace strativa {

// Half-lives of chemicals (table HalfLife), in "Days", "Month", "Years" or "Decade".
class TfrmHalfLife final : public TfrmParameterBase {
    Q_OBJECT
public:
    explicit TfrmHalfLife(AppContext& context, QWidget* parent = nullptr);

protected:
    // Chemicals whose rows were added or removed elsewhere appear or leave when the window is
    // brought to the front again.
    void activated() override;

private:
    bool activatedBefore_ = false;
};

} // namespace strativa
