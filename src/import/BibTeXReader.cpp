/*
 * Turns BibTeX text into reference entries. readBibTeX decodes the bytes, then BibTeXParser moves
 * one cursor from each "@" to the next and handles @comment, @preamble, @string and ordinary
 * entries, whose fields it collects into a hash. store maps those fields onto a ReferenceRecord,
 * using toPlain to turn LaTeX markup into Unicode and readNames to split author lists into family
 * and given names. Any problem inside an entry throws ParseError, which run records against the
 * entry's line before skipping to the next "@" that begins a line. @string macros live in the
 * parser across entries, so they must be defined before the entries that use them.
 */
#include "import/ReferenceFormats.h"
#include "import/ReferenceReaderSupport.h"

#include <QHash>
#include <QRegularExpression>

namespace strativa {

namespace {

using referencereader::LineIndex;

// Thrown anywhere inside one entry's parsing; run() catches it, adds the entry key when one was
// read, and records it as an error for the line of that entry's "@".
struct ParseError {
    QString problem;
};

// The combining mark of a LaTeX accent command, or 0.
char16_t accentMark(const QString& command)
{
    // Every key is one character, so a letter command matches only when it is exactly that letter,
    // e.g. "\v" but not "\vspace".
    static const QHash<QString, char16_t> marks = {
        {QStringLiteral("\""), 0x308}, {QStringLiteral("'"), 0x301}, {QStringLiteral("`"), 0x300},
        {QStringLiteral("^"), 0x302},  {QStringLiteral("~"), 0x303}, {QStringLiteral("="), 0x304},
        {QStringLiteral("."), 0x307},  {QStringLiteral("u"), 0x306}, {QStringLiteral("v"), 0x30C},
        {QStringLiteral("H"), 0x30B},  {QStringLiteral("c"), 0x327}, {QStringLiteral("k"), 0x328},
        {QStringLiteral("r"), 0x30A},  {QStringLiteral("d"), 0x323}, {QStringLiteral("b"), 0x331},
    };
    // Unknown commands give 0, which toPlain reads as "not an accent".
    return marks.value(command, 0);
}

// The text of a LaTeX command that stands for a character, or a null string.
QString symbolOf(const QString& command)
{
    // Control words that stand for one character; used for bare commands in toPlain and for the
    // base of an accent such as "\'\o".
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("ss"), QStringLiteral("ß")},
        {QStringLiteral("ae"), QStringLiteral("æ")},
        {QStringLiteral("AE"), QStringLiteral("Æ")},
        {QStringLiteral("oe"), QStringLiteral("œ")},
        {QStringLiteral("OE"), QStringLiteral("Œ")},
        {QStringLiteral("o"), QStringLiteral("ø")},
        {QStringLiteral("O"), QStringLiteral("Ø")},
        {QStringLiteral("aa"), QStringLiteral("å")},
        {QStringLiteral("AA"), QStringLiteral("Å")},
        {QStringLiteral("l"), QStringLiteral("ł")},
        {QStringLiteral("L"), QStringLiteral("Ł")},
        {QStringLiteral("i"), QStringLiteral("ı")},
        {QStringLiteral("j"), QStringLiteral("ȷ")},
        {QStringLiteral("dh"), QStringLiteral("ð")},
        {QStringLiteral("DH"), QStringLiteral("Ð")},
        {QStringLiteral("th"), QStringLiteral("þ")},
        {QStringLiteral("TH"), QStringLiteral("Þ")},
        {QStringLiteral("textendash"), QStringLiteral("–")},
        {QStringLiteral("textemdash"), QStringLiteral("—")},
        {QStringLiteral("textbackslash"), QStringLiteral("\\")},
        {QStringLiteral("textasciitilde"), QStringLiteral("~")},
        {QStringLiteral("textasciicircum"), QStringLiteral("^")},
        {QStringLiteral("textunderscore"), QStringLiteral("_")},
        {QStringLiteral("textquoteleft"), QStringLiteral("‘")},
        {QStringLiteral("textquoteright"), QStringLiteral("’")},
        {QStringLiteral("textdegree"), QStringLiteral("°")},
        {QStringLiteral("ldots"), QStringLiteral("…")},
        {QStringLiteral("dots"), QStringLiteral("…")},
        {QStringLiteral("mu"), QStringLiteral("μ")},
        {QStringLiteral("alpha"), QStringLiteral("α")},
        {QStringLiteral("beta"), QStringLiteral("β")},
        {QStringLiteral("gamma"), QStringLiteral("γ")},
        {QStringLiteral("delta"), QStringLiteral("δ")},
        {QStringLiteral("Delta"), QStringLiteral("Δ")},
        {QStringLiteral("theta"), QStringLiteral("θ")},
        {QStringLiteral("lambda"), QStringLiteral("λ")},
        {QStringLiteral("pi"), QStringLiteral("π")},
        {QStringLiteral("rho"), QStringLiteral("ρ")},
        {QStringLiteral("sigma"), QStringLiteral("σ")},
        {QStringLiteral("omega"), QStringLiteral("ω")},
    };
    // A null string for unknown commands, so toPlain drops the command and keeps what follows:
    // "\emph{word}" ends as "word" once the braces go.
    return symbols.value(command);
}

// Declared ahead because accentBase, defined first, converts a braced base through it.
QString toPlain(const QString& latex);

// The group in braces starting at s[i] == '{'; i moves past it. Unbalanced: the rest.
QString bracedGroup(const QString& s, qsizetype& i)
{
    // Braces are counted so nested groups stay inside: for "{a{b}c}d" depth goes 1, 2, 1, 0, the
    // result is "a{b}c" and i is left on 'd'.
    int depth = 0;
    const qsizetype start = i + 1;
    for (; i < s.size(); ++i) {
        // A backslash skips the next character, so an escaped "\}" neither closes nor opens a
        // group.
        if (s.at(i) == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (s.at(i) == QLatin1Char('{'))
            ++depth;
        else if (s.at(i) == QLatin1Char('}') && --depth == 0)
            return s.mid(start, i++ - start);
    }
    // No matching close: i has reached s.size() and everything after the opening brace is
    // returned.
    return s.mid(start);
}

// The base an accent applies to, after the accent command at s[i]: "{o}", "o", "\i".
QString accentBase(const QString& s, qsizetype& i)
{
    // Spaces between the accent and its base are allowed, as in "\c c" or "\' e".
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    // An accent at the very end has no base, and the caller then writes nothing for it.
    if (i >= s.size())
        return {};
    // A braced base is itself converted with toPlain, so markup inside it is resolved first.
    if (s.at(i) == QLatin1Char('{'))
        return toPlain(bracedGroup(s, i));
    // "\i" and "\j" become plain i and j so the mark sits on an ordinary letter; any other command
    // becomes its symbol, or nothing when unknown.
    if (s.at(i) == QLatin1Char('\\')) {
        qsizetype end = i + 1;
        while (end < s.size() && s.at(end).isLetter())
            ++end;
        const QString command = s.mid(i + 1, end - i - 1);
        i = end;
        if (command == QLatin1String("i"))
            return QStringLiteral("i");
        if (command == QLatin1String("j"))
            return QStringLiteral("j");
        return symbolOf(command);
    }
    // Otherwise the single next character is the base, e.g. 'o' in "\"o".
    return QString(s.at(i++));
}

// LaTeX markup to plain text: accents and symbols to Unicode, "--" and "---" to dashes, "~" to a
// space, braces and "$" dropped, other commands dropped with their argument kept, space collapsed.
QString toPlain(const QString& s)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    // Each branch moves i itself; the backslash branch comes first so escaped braces, tildes and
    // dashes are copied before the rules below could drop or change them.
    while (i < s.size()) {
        const QChar c = s.at(i);
        // A backslash as the last character is no command and falls through to be copied as
        // itself.
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar next = s.at(i + 1);
            QString command;
            qsizetype end = i + 1;
            // A control word is the run of letters after the backslash; anything else is a
            // one-character control symbol such as "\&" or "\'".
            if (next.isLetter()) {
                while (end < s.size() && s.at(end).isLetter())
                    ++end;
                command = s.mid(i + 1, end - i - 1);
            } else {
                command = QString(next);
                ++end;
            }
            // The mark goes right after the first character of the base, and the NFC step at the
            // end folds the pair into one precomposed character, so "\"{o}" becomes "ö".
            if (const char16_t mark = accentMark(command);
                mark != 0 && (!next.isLetter() || command.size() == 1)) {
                i = end;
                const QString base = accentBase(s, i);
                // An empty base drops the accent entirely.
                if (!base.isEmpty())
                    out += base.left(1) + QChar(mark) + base.mid(1);
                continue;
            }
            i = end;
            if (next.isLetter()) {
                // Unknown control words add nothing, so "\textbf{x}" leaves just "x" once the
                // braces are dropped.
                out += symbolOf(command);
                // A control word swallows the space after it, and an empty group ends it.
                while (i < s.size() && s.at(i) == QLatin1Char(' '))
                    ++i;
                if (s.mid(i, 2) == QLatin1String("{}"))
                    i += 2;
            } else if (next == QLatin1Char('\\')) {
                // "\\" becomes a space, which the final simplified() may merge with spaces beside
                // it.
                out += QLatin1Char(' ');
            } else {
                out += next; // \& \% \$ \# \_ \{ \} and a quoted space
            }
            continue;
        }
        // Grouping braces and math dollars carry no text; escaped ones were already copied above.
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('$')) {
            ++i;
            continue;
        }
        // A tilde or any whitespace becomes one space; runs are collapsed at the end.
        if (c == QLatin1Char('~') || c.isSpace()) {
            out += QLatin1Char(' ');
            ++i;
            continue;
        }
        // The whole dash run is measured: two give an en dash, three an em dash, and any other
        // length is kept as is, so "----" stays four hyphens.
        if (c == QLatin1Char('-')) {
            qsizetype run = 0;
            while (i + run < s.size() && s.at(i + run) == QLatin1Char('-'))
                ++run;
            if (run == 2)
                out += QChar(0x2013);
            else if (run == 3)
                out += QChar(0x2014);
            else
                out += QString(run, QLatin1Char('-'));
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    // NFC merges letters with the combining marks added above; simplified() trims and collapses
    // the spaces left by tildes, line breaks and dropped commands.
    return out.normalized(QString::NormalizationForm_C).simplified();
}

// A URL or DOI field: verbatim but for escaped characters.
QString verbatim(const QString& raw)
{
    // Matches a backslash before one of _ % & # $ ~ and keeps only that character, so "a\_b"
    // becomes "a_b"; braces and other markup stay untouched.
    static const QRegularExpression escaped(QStringLiteral("\\\\([_%&#$~])"));
    // Line breaks inside the field become single spaces and the ends are trimmed before escapes
    // are removed.
    QString text = raw.simplified();
    text.replace(escaped, QStringLiteral("\\1"));
    return text;
}

// The words and commas of a name list at brace depth 0; "," is its own token.
QStringList nameTokens(const QString& raw)
{
    QStringList tokens;
    QString word;
    int depth = 0;
    // Ends the current word; empty words are never added, so runs of separators give no empty
    // tokens.
    auto flush = [&] {
        if (!word.isEmpty())
            tokens << word;
        word.clear();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash and the next character are taken together, so "\{" does not change the depth
        // and "\," does not split.
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            word += c;
            word += raw.at(++i);
            continue;
        }
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            --depth;
        // Only top-level separators split: "{Team and Partners}" stays one token and so is not
        // read as two names.
        if (depth == 0 && (c.isSpace() || c == QLatin1Char('~') || c == QLatin1Char(','))) {
            flush();
            if (c == QLatin1Char(','))
                tokens << QStringLiteral(",");
            continue;
        }
        word += c;
    }
    flush();
    return tokens;
}

// True when the word is one braced group from first to last character, like "{Team Alpha}" but not
// "{A}B{C}", where bracedGroup stops after "{A}"; readNames keeps such a name whole as the family
// name.
bool wholeGroup(const QString& word)
{
    if (!word.startsWith(QLatin1Char('{')) || !word.endsWith(QLatin1Char('}')))
        return false;
    qsizetype i = 0;
    bracedGroup(word, i);
    return i == word.size();
}

// Each word is converted separately and then joined with single spaces, so markup in one word
// cannot run into the next.
QString joinPlain(const QStringList& words)
{
    QStringList plain;
    for (const QString& word : words)
        plain << toPlain(word);
    return plain.join(QLatin1Char(' ')).simplified();
}

// The authors of a BibTeX name list, "A and B and others".
void readNames(const QString& raw, ReferenceRecord& record)
{
    // Starts with one empty name so tokens before the first "and" have a place to go.
    QList<QStringList> names{{}};
    const QStringList tokens = nameTokens(raw);
    for (const QString& token : tokens) {
        // "and" is matched case-insensitively and only as a whole top-level token.
        if (token.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
            names.append(QStringList());
        else
            names.last() << token;
    }
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QStringList& name = names.at(n);
        // An empty name comes from "and and", a leading or trailing "and", or an empty field, and
        // fails the whole entry.
        if (name.isEmpty())
            throw ParseError{QStringLiteral("an empty name in the name list \"%1\"").arg(raw.simplified())};
        // "others" counts only as the last name; it then sets moreAuthors instead of adding an
        // author.
        if (name.size() == 1 && name.first() == QLatin1String("others") && n == names.size() - 1) {
            record.moreAuthors = true;
            continue;
        }
        if (name.size() == 1 && wholeGroup(name.first())) {
            record.authors << ReferenceAuthor{toPlain(name.first()), QString()};
            continue;
        }
        // Splits the name at its top-level commas: none means "First von Last", one means "Last,
        // First", two means "von Last, Jr, First".
        QList<QStringList> parts{{}};
        for (const QString& token : name) {
            if (token == QLatin1String(","))
                parts.append(QStringList());
            else
                parts.last() << token;
        }
        ReferenceAuthor author;
        if (parts.size() == 1) {
            const QStringList& words = parts.first();
            // The family name defaults to the last word; the first lowercase word after the first
            // one moves the split there. "Jane van Doe" gives given "Jane" and family "van Doe";
            // "Jane Doe" gives "Jane" and "Doe".
            qsizetype familyFrom = words.size() - 1;
            for (qsizetype w = 0; w + 1 < words.size(); ++w) {
                const QString plain = toPlain(words.at(w));
                if (!plain.isEmpty() && plain.at(0).isLower() && w > 0) {
                    familyFrom = w;
                    break;
                }
            }
            author.family = joinPlain(words.mid(familyFrom));
            author.given = joinPlain(words.mid(0, familyFrom));
        } else if (parts.size() == 2) {
            author.family = joinPlain(parts.at(0));
            author.given = joinPlain(parts.at(1));
        } else if (parts.size() == 3) {
            // With two commas the middle part is appended to the family name: "Doe, Jr, Jane"
            // gives family "Doe Jr" and given "Jane".
            author.family = joinPlain(parts.at(0) + parts.at(1));
            author.given = joinPlain(parts.at(2));
        } else {
            throw ParseError{
                QStringLiteral("the name \"%1\" has too many commas").arg(name.join(QLatin1Char(' ')))};
        }
        // A name like ", Jane" leaves the family part empty and is rejected instead of being
        // stored half filled.
        if (author.family.isEmpty())
            throw ParseError{
                QStringLiteral("the name \"%1\" has no family name").arg(name.join(QLatin1Char(' ')))};
        record.authors << author;
    }
}

// Takes lower-case type names, as entry() passes them; any type not listed becomes Other instead
// of failing.
ReferenceEntryType typeOfEntry(const QString& type)
{
    static const QHash<QString, ReferenceEntryType> types = {
        {QStringLiteral("article"), ReferenceEntryType::Article},
        {QStringLiteral("book"), ReferenceEntryType::Book},
        {QStringLiteral("booklet"), ReferenceEntryType::Book},
        {QStringLiteral("mvbook"), ReferenceEntryType::Book},
        {QStringLiteral("collection"), ReferenceEntryType::Book},
        {QStringLiteral("proceedings"), ReferenceEntryType::Book},
        {QStringLiteral("incollection"), ReferenceEntryType::Chapter},
        {QStringLiteral("inbook"), ReferenceEntryType::Chapter},
        {QStringLiteral("inproceedings"), ReferenceEntryType::Chapter},
        {QStringLiteral("conference"), ReferenceEntryType::Chapter},
        {QStringLiteral("techreport"), ReferenceEntryType::Report},
        {QStringLiteral("report"), ReferenceEntryType::Report},
        {QStringLiteral("manual"), ReferenceEntryType::Report},
        {QStringLiteral("phdthesis"), ReferenceEntryType::Thesis},
        {QStringLiteral("mastersthesis"), ReferenceEntryType::Thesis},
        {QStringLiteral("thesis"), ReferenceEntryType::Thesis},
        {QStringLiteral("dataset"), ReferenceEntryType::Dataset},
        {QStringLiteral("data"), ReferenceEntryType::Dataset},
        {QStringLiteral("online"), ReferenceEntryType::WebPage},
        {QStringLiteral("electronic"), ReferenceEntryType::WebPage},
        {QStringLiteral("www"), ReferenceEntryType::WebPage},
        {QStringLiteral("webpage"), ReferenceEntryType::WebPage},
        {QStringLiteral("standard"), ReferenceEntryType::Standard},
    };
    return types.value(type, ReferenceEntryType::Other);
}

// Keeps one cursor pos_ into the text; entry() and its helpers advance it and throw ParseError on
// malformed input. macros_ persists across entries, while key_ belongs to the current entry only.
class BibTeXParser {
public:
    BibTeXParser(const QString& text, const QString& source, ReferenceReadResult& result)
        : t_(text), source_(source), result_(result), lines_(text)
    {}

    void run()
    {
        // After an error, scanning resumes at the next "@" that begins a line (after optional
        // spaces or tabs), so an "@" inside the broken entry's text is not taken as a new entry.
        static const QRegularExpression nextEntry(QStringLiteral("[\\n\\r][ \\t]*@"));
        while ((pos_ = t_.indexOf(QLatin1Char('@'), pos_)) >= 0) {
            const qsizetype start = pos_;
            // Cleared so an error raised before the key is read is not reported under the previous
            // entry's key.
            key_.clear();
            try {
                ++pos_;
                entry(start);
            } catch (const ParseError& e) {
                const QString problem =
                    key_.isEmpty() ? e.problem : QStringLiteral("the entry \"%1\": %2").arg(key_, e.problem);
                // The error is tied to the line of the entry's "@"; any line given by a deeper
                // error is inside the message.
                result_.addError(source_, lines_.lineOf(start), problem);
                const QRegularExpressionMatch next = nextEntry.match(t_, start + 1);
                if (!next.hasMatch())
                    break;
                // capturedEnd() is just past the "@", so minus one leaves pos_ on it for the next
                // indexOf.
                pos_ = next.capturedEnd() - 1;
            }
        }
    }

private:
    // A null QChar past the end lets tests like at() == close simply fail without separate bounds
    // checks.
    QChar at() const { return pos_ < t_.size() ? t_.at(pos_) : QChar(); }

    void skipSpace()
    {
        while (pos_ < t_.size() && t_.at(pos_).isSpace())
            ++pos_;
    }

    // Used for entry types, field names and macro names; an empty result means none was there and
    // pos_ has not moved.
    QString identifier()
    {
        const qsizetype start = pos_;
        while (pos_ < t_.size() &&
               (t_.at(pos_).isLetterOrNumber() || QStringLiteral("_-:.+/'").contains(t_.at(pos_))))
            ++pos_;
        return t_.mid(start, pos_ - start);
    }

    // The text of a group in braces, without its outer braces.
    QString braced() { return delimited(QLatin1Char('}'), QStringLiteral("brace")); }
    // The text of a value in double quotes, without the quotes; braces inside nest.
    QString quoted() { return delimited(QLatin1Char('"'), QStringLiteral("quote")); }

    // The text from the opening character at pos_ up to its closing one, which counts only outside
    // inner braces; a backslash escapes the character after it.
    QString delimited(QChar close, const QString& what)
    {
        // The opening character is skipped, so depth counts only inner braces: with a brace as the
        // closer the matching '}' ends the value, and a '"' inside braces does not end a quoted
        // value.
        const qsizetype open = pos_++;
        int depth = 0;
        for (; pos_ < t_.size(); ++pos_) {
            const QChar c = t_.at(pos_);
            // Skipping the escaped character means "\"" or "\}" never ends the value.
            if (c == QLatin1Char('\\'))
                ++pos_;
            else if (c == close && depth == 0)
                return t_.mid(open + 1, pos_++ - open - 1);
            else if (c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char('}'))
                --depth;
        }
        // The error names the line where the value opened, which is usually far from where the
        // text ran out.
        throw ParseError{
            QStringLiteral("a %1 opened on line %2 is not closed").arg(what).arg(lines_.lineOf(open))};
    }

    // A field's value: parts joined with "#", macros expanded; LaTeX markup kept.
    QString value(const QString& field)
    {
        // Concatenates the parts between "#": braced, quoted, bare digits and macro names. With
        // @string{pub = "Press"}, the value pub # " " # {1999} gives "Press 1999".
        QString out;
        while (true) {
            skipSpace();
            const QChar c = at();
            if (c == QLatin1Char('{')) {
                out += braced();
            } else if (c == QLatin1Char('"')) {
                out += quoted();
            } else if (c.isDigit()) {
                const qsizetype start = pos_;
                while (at().isDigit())
                    ++pos_;
                out += t_.mid(start, pos_ - start);
            } else if (c.isLetter()) {
                // Macro names are case-insensitive, and an @string definition is looked up before
                // the month names, so one named jan replaces the built-in month.
                const QString name = identifier().toLower();
                if (macros_.contains(name))
                    out += macros_.value(name);
                else if (const QString month = monthOf(name); !month.isEmpty())
                    out += month;
                else
                    throw ParseError{
                        QStringLiteral("the field \"%1\" uses the undefined string \"%2\"").arg(field, name)};
            } else {
                // Anything else, such as the end of text or a stray comma, means the field has no
                // value.
                throw ParseError{QStringLiteral("the field \"%1\" has no value").arg(field)};
            }
            skipSpace();
            if (at() != QLatin1Char('#'))
                return out;
            ++pos_;
        }
    }

    static QString monthOf(const QString& macro)
    {
        // The three-letter month macros, matched by position to the full English names below; any
        // other name gives a null string.
        static const QStringList months = {
            QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
            QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
            QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
        static const QStringList names = {
            QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
        const qsizetype i = months.indexOf(macro);
        return i < 0 ? QString() : names.at(i);
    }

    void entry(qsizetype start)
    {
        const QString type = identifier().toLower();
        // Nothing after the "@" is consumed here, so run() just searches on for the next "@".
        if (type.isEmpty())
            return; // a stray "@" between entries is comment text
        skipSpace();
        if (type == QLatin1String("comment")) {
            // "@comment{...}" to its closing brace; otherwise the rest of the line.
            if (at() == QLatin1Char('{')) {
                try {
                    braced();
                } catch (const ParseError&) {
                    // An unclosed @comment group swallows the rest of the file instead of raising
                    // an error.
                    pos_ = t_.size();
                }
            }
            return;
        }
        QChar close;
        // Entries may be wrapped in braces or parentheses; the closer is remembered so fields can
        // hold the other kind.
        if (at() == QLatin1Char('{'))
            close = QLatin1Char('}');
        else if (at() == QLatin1Char('('))
            close = QLatin1Char(')');
        else
            throw ParseError{QStringLiteral("\"@%1\" is not followed by \"{\"").arg(type)};
        ++pos_;
        if (type == QLatin1String("preamble")) {
            // The preamble's value is parsed only to check its syntax and move past it; the text
            // is discarded.
            value(type);
            expectClose(close);
            return;
        }
        if (type == QLatin1String("string")) {
            skipSpace();
            const QString name = identifier().toLower();
            skipSpace();
            if (name.isEmpty() || at() != QLatin1Char('='))
                throw ParseError{QStringLiteral("\"@string\" needs a name and \"=\"")};
            ++pos_;
            const QString text = value(name);
            expectClose(close);
            // Stored only after the closer is found, so a malformed @string defines nothing; a
            // later definition replaces an earlier one.
            macros_.insert(name, text);
            return;
        }

        skipSpace();
        const qsizetype keyStart = pos_;
        // The key ends at whitespace, a comma, the closer or a brace, and may be empty, as in
        // "@misc{,title={x}}".
        while (pos_ < t_.size() && !t_.at(pos_).isSpace() && t_.at(pos_) != QLatin1Char(',') &&
               t_.at(pos_) != close && t_.at(pos_) != QLatin1Char('{') && t_.at(pos_) != QLatin1Char('}'))
            ++pos_;
        key_ = t_.mid(keyStart, pos_ - keyStart);
        QHash<QString, QString> fields;
        skipSpace();
        // Without a comma after the key the entry must close right away and has no fields.
        if (at() == QLatin1Char(',')) {
            ++pos_;
            while (true) {
                skipSpace();
                // Checked at the top of the loop so a trailing comma before the closer is
                // accepted.
                if (at() == close) {
                    ++pos_;
                    break;
                }
                const QString name = identifier().toLower();
                if (name.isEmpty()) {
                    // An "@" or the end of text where a field name should be is reported as an
                    // unclosed entry rather than a bad field.
                    if (at() == QLatin1Char('@') || pos_ >= t_.size())
                        throw ParseError{QStringLiteral("the entry is not closed")};
                    throw ParseError{
                        QStringLiteral("a field name was expected on line %1").arg(lines_.lineOf(pos_))};
                }
                skipSpace();
                if (at() != QLatin1Char('='))
                    throw ParseError{QStringLiteral("the field \"%1\" has no \"=\"").arg(name)};
                ++pos_;
                const QString text = value(name);
                // Only the first occurrence of a repeated field is kept.
                if (!fields.contains(name))
                    fields.insert(name, text);
                skipSpace();
                if (at() == QLatin1Char(',')) {
                    ++pos_;
                    continue;
                }
                if (at() == close) {
                    ++pos_;
                    break;
                }
                throw ParseError{
                    QStringLiteral("\",\" or \"%1\" was expected after the field \"%2\"").arg(close, name)};
            }
        } else {
            expectClose(close);
        }
        // Runs only when the whole entry parsed; it can still throw, and then the entry becomes an
        // error and is not kept.
        store(type, fields, start);
    }

    void expectClose(QChar close)
    {
        skipSpace();
        if (at() != close)
            throw ParseError{
                QStringLiteral("\"%1\" was expected on line %2").arg(close).arg(lines_.lineOf(pos_))};
        ++pos_;
    }

    void store(const QString& type, const QHash<QString, QString>& fields, qsizetype start)
    {
        // plain converts a field's markup, giving an empty string for a missing field; first
        // returns the first listed field with text after conversion, so journal is preferred to
        // journaltitle, then booktitle.
        auto plain = [&](const char* name) { return toPlain(fields.value(QLatin1String(name))); };
        auto first = [&](std::initializer_list<const char*> names) {
            for (const char* name : names)
                if (const QString text = plain(name); !text.isEmpty())
                    return text;
            return QString();
        };
        ReferenceRecord r;
        r.type = typeOfEntry(type);
        // Authors come from author, or else from editor; an invalid name list throws and drops the
        // whole entry.
        if (fields.contains(QStringLiteral("author")))
            readNames(fields.value(QStringLiteral("author")), r);
        else if (fields.contains(QStringLiteral("editor")))
            readNames(fields.value(QStringLiteral("editor")), r);
        r.title = plain("title");
        r.container = first({"journal", "journaltitle", "booktitle"});
        // The year field is tried first, then date, and referencereader::yearIn reads the year
        // from the text chosen.
        r.year = referencereader::yearIn(first({"year", "date"}));
        r.volume = plain("volume");
        // For reports and standards, number is the report number; for other kinds it is the issue,
        // and each kind still reads its dedicated field for the other value.
        const bool numbered = r.type == ReferenceEntryType::Report || r.type == ReferenceEntryType::Standard;
        if (numbered) {
            r.reportNumber = first({"number", "reportnumber"});
            r.issue = plain("issue");
        } else {
            r.issue = first({"number", "issue"});
            r.reportNumber = plain("reportnumber");
        }
        r.pages = plain("pages");
        r.publisher = first({"publisher", "institution", "school", "organization"});
        // DOI and URL skip toPlain so underscores, tildes and percent signs survive; only their
        // escapes are removed.
        r.doi = verbatim(fields.value(QStringLiteral("doi")));
        r.url = verbatim(fields.value(QStringLiteral("url")));
        if (r.url.isEmpty()) {
            static const QRegularExpression url(QStringLiteral("\\\\url\\{([^}]*)\\}"));
            const QRegularExpressionMatch match = url.match(fields.value(QStringLiteral("howpublished")));
            if (match.hasMatch())
                r.url = verbatim(match.captured(1));
        }
        // finishEntry gets the note text; a non-empty message it returns rejects the entry as an
        // error.
        if (const QString problem = referencereader::finishEntry(r, plain("note")); !problem.isEmpty())
            throw ParseError{problem};
        result_.entries << ReferenceEntry{r, lines_.lineOf(start)};
    }

    // t_ and source_ are references, so the parser must not outlive the strings passed in;
    // readBibTeX uses it only as a temporary within the call.
    const QString& t_;
    const QString& source_;
    ReferenceReadResult& result_;
    // Built from the same text and used to turn positions into line numbers for entries and
    // errors.
    LineIndex lines_;
    qsizetype pos_ = 0;
    QString key_;
    QHash<QString, QString> macros_;
};

} // namespace

ReferenceReadResult readBibTeX(const QByteArray& bytes, const QString& source)
{
    ReferenceReadResult result;
    // When decoding fails, the read ends here with whatever result decode filled in.
    const std::optional<QString> text = referencereader::decode(bytes, source, result);
    if (!text)
        return result;
    BibTeXParser(*text, source, result).run();
    if (result.entries.isEmpty() && result.errors.isEmpty())
        result.addError(source, 1, QStringLiteral("the file holds no BibTeX entries"));
    return result;
}

} // namespace strativa
