/*
 * Draws a progress line on standard error from a thread that the constructor starts only when
 * quiet is false and standard error is a terminal. The working thread stores its counts in atomics
 * through report, or hands a counter to follow that the drawing thread calls itself. The drawing
 * thread waits showAfter, then redraws every 250 ms. The destructor sets done_ under the mutex,
 * wakes the thread and joins it, and the thread erases the line if it drew one.
 */
#include "Progress.h"

#include <QtGlobal>

#include <chrono>
#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace strativa::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so 59.2 s gives 60, which shows as "1 min 0 s", and 125.3 s shows as "2 min 6 s".
QString duration(double seconds)
{
    const qint64 s = qint64(std::ceil(seconds));
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

// How long work runs before its line appears: about a second, or the milliseconds
// STRATIVA_PROGRESS_AFTER_MS gives (for tests, whose work is quick on a fast machine).
std::chrono::milliseconds showAfter()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("STRATIVA_PROGRESS_AFTER_MS", &ok);
    return std::chrono::milliseconds(ok && ms >= 0 ? ms : 1000);
}

} // namespace

Progress::Progress(QString label, bool quiet) : label_(std::move(label))
{
    if (!quiet && ::isatty(STDERR_FILENO))
        thread_ = std::thread([this] { run(); });
}

Progress::~Progress()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Progress::report(qint64 rows, double share)
{
    rows_.store(rows, std::memory_order_relaxed);
    share_.store(share, std::memory_order_relaxed);
}

void Progress::follow(std::function<qint64()> rows)
{
    std::lock_guard lock(mutex_);
    follow_ = std::move(rows);
}

QString Progress::text(double seconds) const
{
    const qint64 rows = rows_.load(std::memory_order_relaxed);
    const double share = share_.load(std::memory_order_relaxed);
    QString line = QStringLiteral("%1: %2 rows, %3 rows/s").arg(label_).arg(rows).arg(qint64(rows / seconds));
    // Time left assumes a steady rate: share 0.25 after 10 s gives 10 × 0.75 / 0.25 = 30 s.
    // Unknown shares (-1), finished work and shares at or below 0.1% get no estimate.
    if (share > 0.001 && share < 1)
        line += QStringLiteral(", about %1 left").arg(duration(seconds * (1 - share) / share));
    return line;
}

void Progress::run()
{
    const Clock::time_point start = Clock::now();
    std::unique_lock lock(mutex_);
    // Quick work shows nothing.
    if (wake_.wait_for(lock, showAfter(), [this] { return done_; }))
        return;
    for (;;) {
        // follow_ is read under the mutex that follow() also takes.
        if (follow_)
            rows_.store(follow_(), std::memory_order_relaxed);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const QByteArray line = text(seconds).toUtf8();
        // Carriage return, the line, and the rest of the old line erased.
        std::fprintf(stderr, "\r%s\033[K", line.constData());
        std::fflush(stderr);
        drawn_ = true;
        // The wait releases the mutex, so the destructor can set done_ and end the loop at once.
        if (wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; }))
            break;
    }
    if (drawn_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

} // namespace strativa::cli
