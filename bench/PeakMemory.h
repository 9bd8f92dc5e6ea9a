#pragma once

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The resident memory of this process now, in KiB.
inline long currentRssKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs work in a child process and returns how far its peak resident memory rose above where it
// started (KiB), so each measurement has a fresh high-water mark; -1 when the work failed.
inline long peakGrowthInChildKiB(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        long growth = -1;
        try {
            const long before = currentRssKiB();
            work();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            growth = usage.ru_maxrss - before;
        } catch (...) {
        }
        if (write(fds[1], &growth, sizeof growth) != sizeof growth)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    long growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return growth;
}
