#include "NameFolding.h"

#include "Error.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>

namespace strativa {

namespace {

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// NOCASE: ASCII runs compare byte by byte as the engine's own NOCASE does; from the first
// non-ASCII byte on, the rest of both texts compares by Unicode case folding. Both paths order
// by folded characters, so the order is one and the same.
int foldingCollation(void*, int length1, const void* text1, int length2, const void* text2)
{
    const auto* a = static_cast<const unsigned char*>(text1);
    const auto* b = static_cast<const unsigned char*>(text2);
    const int common = std::min(length1, length2);
    int i = 0;
    for (; i < common; ++i) {
        if (a[i] >= 0x80 || b[i] >= 0x80)
            break;
        const unsigned char ca = asciiLower(a[i]);
        const unsigned char cb = asciiLower(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i == common && (i == length1 || i == length2))
        return length1 == length2 ? 0 : (length1 < length2 ? -1 : 1);
    const QString restA = QString::fromUtf8(reinterpret_cast<const char*>(a + i), length1 - i);
    const QString restB = QString::fromUtf8(reinterpret_cast<const char*>(b + i), length2 - i);
    const int order = restA.compare(restB, Qt::CaseInsensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QList<uint> foldedCodePoints(const unsigned char* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)).toCaseFolded().toUcs4()
                : QList<uint>();
}

// text LIKE pattern [ESCAPE escape] with both texts case-folded: % any run, _ one character.
bool likeMatches(const QList<uint>& pattern, const QList<uint>& text, uint escape, bool hasEscape)
{
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const uint c = pattern[p];
            if (hasEscape && c == escape && p + 1 < pattern.size()) {
                if (pattern[p + 1] == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == '%') {
                starP = ++p;
                starT = t;
                continue;
            } else if (c == '_' || c == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

// like(pattern, text[, escape]), the function behind "text LIKE pattern [ESCAPE escape]".
void foldingLike(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return; // NULL, as the engine's own LIKE
    uint escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        const QList<uint> chars = foldedCodePoints(sqlite3_value_text(argv[2]));
        if (chars.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = chars.first();
        hasEscape = true;
    }
    const QList<uint> pattern = foldedCodePoints(sqlite3_value_text(argv[0]));
    const QList<uint> text = foldedCodePoints(sqlite3_value_text(argv[1]));
    sqlite3_result_int(context, likeMatches(pattern, text, escape, hasEscape) ? 1 : 0);
}

// string_agg(text, separator) as on PostgreSQL (the engine has it only from 3.44 on): the texts
// that are not NULL in the order the rows come, NULL when there is none.
void stringAggStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto** text = static_cast<QByteArray**>(sqlite3_aggregate_context(context, sizeof(QByteArray*)));
    if (!text)
        return sqlite3_result_error_nomem(context);
    const auto* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!*text) {
        *text = new QByteArray(value);
        return;
    }
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
        (*text)->append(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    (*text)->append(value);
}

void stringAggFinal(sqlite3_context* context)
{
    auto** text = static_cast<QByteArray**>(sqlite3_aggregate_context(context, 0));
    if (!text || !*text)
        return sqlite3_result_null(context);
    sqlite3_result_text(context, (*text)->constData(), int((*text)->size()), SQLITE_TRANSIENT);
    delete *text;
    *text = nullptr;
}

} // namespace

QString foldName(const QString& name)
{
    return name.toCaseFolded();
}

void installNameFolding(const QSqlDatabase& connection)
{
    if (connection.driverName() != QLatin1String("QSQLITE") || !connection.isOpen())
        return;
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, &foldingCollation) != SQLITE_OK ||
        sqlite3_create_function(db, "like", 2, flags, nullptr, &foldingLike, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(db, "like", 3, flags, nullptr, &foldingLike, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(db, "string_agg", 2, SQLITE_UTF8, nullptr, nullptr, &stringAggStep,
                                &stringAggFinal) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace strativa
