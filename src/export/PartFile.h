#pragma once

#include <QString>

namespace strativa {

// The one temporary file an output is written to before it takes its place: hidden, beside the
// target, named ".<target name>.strativa-<process id>-<random>.part" so that it is recognisable.
// It is removed on every failure path; one left by a process that was killed is swept away by
// the next PartFile made in that folder.
//
// The file gets the mode a new file would get (0666 less the umask), or the mode of the file it
// replaces.
class PartFile {
public:
    // Sweeps the folder of target, then creates the part file (empty). Throws Error naming the
    // target and the cause when the folder cannot take it.
    explicit PartFile(const QString& target);
    ~PartFile(); // removes the part file unless it has taken its place
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const QString& path() const { return path_; }
    const QString& target() const { return target_; }

    // Flushes the part file to disk and moves it over the target. Throws Error naming the target.
    void replaceTarget();
    // The same, but never replaces a file: throws Error when the target exists.
    void createTarget();
    // Removes the part file now.
    void discard() noexcept;

    // Removes the part files (and their engine journals) of processes that have ended from folder;
    // returns how many.
    static int sweep(const QString& folder);
    // True for a name PartFile gives its files.
    static bool isPartName(const QString& fileName);

    // A short, user-readable cause for a failed file operation with errno error ("the disk is
    // full"), in the program's own words; fallback when the error is not a known one.
    static QString causeOf(int error, const QString& fallback = QString());

private:
    void flushToDisk();

    QString target_;
    QString path_;
    bool done_ = false;
};

} // namespace strativa
