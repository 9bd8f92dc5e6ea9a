/*
 * Reads and writes the one-line file naming the current database. Writes go through QSaveFile, so
 * a write that fails before commit leaves the old file untouched.
 */
#include "PathFile.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace strativa {

QString readPathFile(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Unable to read %1: %2")
                        .arg(QFileInfo(file).absoluteFilePath(), in.errorString()));
    const QString text = QString::fromUtf8(in.readAll());
    if (text.isEmpty())
        return {};
    // A line ends at LF, CR LF or a lone CR; a final terminator does not start another line.
    QString last;
    qsizetype start = 0;
    // Only the latest line is kept. "a\r\nb\r\n" ends with "b", since the final CR LF starts no
    // new line; "a\r\n\r\n" ends with "", since the second CR LF closes an empty line.
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        last = text.mid(start, end - start);
        // CR LF is one terminator; a lone CR or LF ends the line by itself.
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size() &&
            text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return last;
}

void writePathFile(const QString& file, const QString& path)
{
    const QString full = QFileInfo(file).absoluteFilePath();
    QDir().mkpath(QFileInfo(full).absolutePath());
    QSaveFile out(full);
    // Failure to open, a write error or a failed commit each throw; the folder is created first so
    // a new settings folder needs no extra step.
    if (!out.open(QIODevice::WriteOnly) || out.write(path.toUtf8() + "\r\n") < 0 || !out.commit())
        throw Error(QStringLiteral("Unable to write to ") + full);
}

} // namespace strativa
