#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QProgressDialog;
class QWidget;

namespace strativa {

// Thrown by work that a user stopped with Cancel; the work's transaction rolls back as it unwinds.
struct WorkCanceled {};

// A progress dialog with Cancel for long work done on the window's thread. It shows once the work
// has run half a second, so short work never flashes it. Each update lets the dialog handle its
// events (Cancel among them), and says whether to go on.
class WorkProgress {
public:
    // objectName names the dialog for tests; label says what is being done.
    WorkProgress(QWidget* owner, const QString& objectName, const QString& label);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // done of total (any unit: rows, bytes); false once Cancel was pressed.
    bool update(qint64 done, qint64 total);
    // As update, but throws WorkCanceled once Cancel was pressed.
    void step(qint64 done, qint64 total);

    // How long work runs before the dialog shows (500 ms; tests show it at once with 0).
    static void setShowAfter(int milliseconds);

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace strativa
