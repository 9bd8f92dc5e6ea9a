#pragma once

#include "data/ReferenceRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace strativa {

enum class ReferenceFormat { BibTeX, Ris, CslJson };

// The format a file name's suffix names: .bib, .ris, .json; anything else gives nothing.
std::optional<ReferenceFormat> referenceFormatOfFile(const QString& fileName);

// One entry read from a file and the line it starts on (1-based).
struct ReferenceEntry {
    ReferenceRecord record;
    int line = 0;
};

// What a reader found: every entry it could read, and one message per entry it could not
// ("refs.bib, line 12: ..."), up to kMaxErrors; errors past the cap are only counted. A caller
// imports nothing unless errors is empty.
struct ReferenceReadResult {
    static constexpr int kMaxErrors = 100;
    QList<ReferenceEntry> entries;
    QStringList errors;
    int unlistedErrors = 0;

    bool ok() const { return errors.isEmpty(); }
    // The errors one a line, and a last line counting the ones not listed.
    QString errorReport() const;
    void addError(const QString& source, int line, const QString& problem);
};

// The readers take the file's bytes (UTF-8, a leading byte-order mark allowed); source names the
// file in messages. Text fields come out as plain Unicode. A record's citation is left empty for
// the caller to compose, except for an entry with a note and neither authors nor title (other than
// the note itself): that is a citation kept as a note, and the note becomes the citation. An
// invalid DOI makes the entry an error; a file without any entry is an error too.
//
// BibTeX: entries in braces or parentheses, values in braces, quotes or bare numbers, "#"
// concatenation, @string macros and the month macros; @comment, @preamble and text between
// entries are skipped. LaTeX accents ({\"o}, \'{e}, {\ss}, ...) become Unicode letters, "--" an en
// dash and "---" an em dash (so page ranges hold an en dash); other commands keep their argument.
// Names are "Last, First", "First Last", "von Last, Jr, First" or one braced corporate name; a
// final "others" sets moreAuthors.
ReferenceReadResult readBibTeX(const QByteArray& bytes, const QString& source);
// RIS as reference managers export it: lines "TG  - value", an entry from TY to ER; LF or CRLF.
ReferenceReadResult readRis(const QByteArray& bytes, const QString& source);
// CSL-JSON: an array of items (or one item).
ReferenceReadResult readCslJson(const QByteArray& bytes, const QString& source);

ReferenceReadResult readReferences(const QByteArray& bytes, const QString& source, ReferenceFormat format);

} // namespace strativa
