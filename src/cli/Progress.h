#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace strativa::cli {

// A progress line on standard error for long work (rows done, rate, time left when the share done
// is known). It appears only when standard error is a terminal, quiet is false and the work has
// run for about a second; it is redrawn a few times a second from a thread of its own, which
// reads what the work reports, and is cleared when the work ends.
class Progress {
public:
    Progress(QString label, bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // From the working thread: rows done, and the share of the work done (0..1; < 0 unknown).
    void report(qint64 rows, double share = -1);
    // For work whose count another object keeps: read by the drawing thread.
    void follow(std::function<qint64()> rows);

private:
    void run();
    QString text(double seconds) const;

    QString label_;
    std::atomic<qint64> rows_{0};
    std::atomic<double> share_{-1};
    std::function<qint64()> follow_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool drawn_ = false;
    std::thread thread_;
};

} // namespace strativa::cli
