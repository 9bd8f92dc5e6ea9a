#pragma once

#include "data/ParameterSetCheck.h"
#include "data/ParameterSets.h"

#include <QHash>
#include <QWidget>

class QListWidget;
class QPushButton;
class QTableWidget;

namespace strativa {

struct AppContext;

// The Parameter Sets window: the sets on the left; on the right the inputs of the chosen set with
// figure, unit, n, source, references and status, and the commands that add site values and
// calculations, check the set against today's data and take the new figures.
class TfrmParameterSets final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmParameterSets(AppContext& context, QWidget* parent = nullptr);

    // Reads the sets again, keeping the chosen one when it is still there.
    void reload();
    // Chooses the set of that name (letter case aside); false when there is none.
    bool chooseSet(const QString& name);

    // The commands, as the buttons run them.
    void newSet();
    void renameSet();
    void deleteSet();
    void addSiteValue();
    void addCalculation();
    void removeInput();
    void moveInput(int step);
    void check();
    void update();
    void exportSet();

private:
    std::optional<ParameterSet> currentSet() const;
    const ParameterInput* currentInput() const;
    void showInputs();
    // Checks the set's inputs against the rows they were taken from and shows the outcome.
    void recheck(int setId);
    void enableCommands();
    // Runs a command, showing its failure in an error box.
    void run(const std::function<void()>& command);

    AppContext& context_;
    QList<ParameterSet> sets_;
    QList<ParameterInput> inputs_;
    // The last check of the set shown, by input key; empty until Check.
    QHash<int, InputCheck> checks_;
    int checkedSet_ = 0;

    QListWidget* lstSets = nullptr;
    QTableWidget* grdInputs = nullptr;
    QPushButton* btnNewSet = nullptr;
    QPushButton* btnRenameSet = nullptr;
    QPushButton* btnDeleteSet = nullptr;
    QPushButton* btnAddSite = nullptr;
    QPushButton* btnAddCalculation = nullptr;
    QPushButton* btnRemoveInput = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    QPushButton* btnCheck = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnExport = nullptr;
};

} // namespace strativa
