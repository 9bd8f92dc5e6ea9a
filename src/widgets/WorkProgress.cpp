#include "WorkProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace strativa {

namespace {
constexpr int kSteps = 1000; // the dialog counts in ints; done and total may be bytes
int showAfter = 500;
} // namespace

void WorkProgress::setShowAfter(int milliseconds)
{
    showAfter = milliseconds;
}

WorkProgress::WorkProgress(QWidget* owner, const QString& objectName, const QString& label)
    : dialog_(std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, kSteps, owner))
{
    dialog_->setObjectName(objectName);
    dialog_->setWindowTitle(QStringLiteral("Strativa"));
    // Nothing else may change the database while the work holds its transaction.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(showAfter);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setValue(0);
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::update(qint64 done, qint64 total)
{
    // Never the maximum before the end: the dialog shows on a change, once the work has taken long
    // enough.
    const int value = total > 0 ? int(std::clamp<qint64>(done * kSteps / total, 1, kSteps - 1)) : 1;
    if (value != dialog_->value())
        dialog_->setValue(value);
    if (dialog_->isVisible())
        QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

void WorkProgress::step(qint64 done, qint64 total)
{
    if (!update(done, total))
        throw WorkCanceled{};
}

} // namespace strativa
