#include "DatabaseLocation.h"

#include "Error.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "LibPq.h"

namespace strativa {

namespace {

bool isUri(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// The keyword form starts with one of the keywords that name a server.
bool isKeywordString(const QString& text)
{
    // Read by hand: every command of the tool asks, and compiling a pattern costs more than the rest
    // of a small command.
    const QStringView t(text);
    qsizetype i = 0;
    while (i < t.size() && t[i].isSpace())
        ++i;
    for (const QLatin1String keyword :
         {QLatin1String("service"), QLatin1String("hostaddr"), QLatin1String("host"), QLatin1String("port"),
          QLatin1String("dbname"), QLatin1String("user")}) {
        if (!t.mid(i).startsWith(keyword))
            continue;
        qsizetype j = i + keyword.size();
        while (j < t.size() && t[j].isSpace())
            ++j;
        if (j < t.size() && t[j] == QLatin1Char('='))
            return true;
    }
    return false;
}

QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

bool isServerLocation(const QString& location)
{
    return isUri(location) || isKeywordString(location);
}

namespace {

// Where the part after the scheme of a URI starts, and where its query (or fragment) starts.
struct UriParts {
    qsizetype afterScheme = -1;
    qsizetype query = -1;  // the '?' or '#', or the end
    qsizetype lastAt = -1; // the last '@' before the query: the end of user and password; -1: none
};

UriParts uriParts(const QString& text)
{
    UriParts parts;
    parts.afterScheme = text.indexOf(QLatin1String("://")) + 3;
    parts.query = text.size();
    for (qsizetype i = parts.afterScheme; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('?') || text.at(i) == QLatin1Char('#')) {
            parts.query = i;
            break;
        }
    }
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), parts.query - 1);
    parts.lastAt = at >= parts.afterScheme ? at : -1;
    return parts;
}

bool isPasswordKey(const QString& key)
{
    return QUrl::fromPercentEncoding(key.trimmed().toUtf8())
               .compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString locationWithoutPassword(const QString& location)
{
    if (!isServerLocation(location))
        return location;
    QString text = location;
    if (isUri(text)) {
        // user:password@ before the host. A password that holds '@' or '/' unencoded makes the
        // location malformed, but the whole of it still goes: everything up to the last '@'
        // before the parameters is user and password.
        const UriParts parts = uriParts(text);
        QString query = text.mid(parts.query);
        if (parts.lastAt >= 0) {
            const QString info = text.mid(parts.afterScheme, parts.lastAt - parts.afterScheme);
            const qsizetype colon = info.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                text.replace(parts.afterScheme, info.size(), info.left(colon));
        }
        text.truncate(text.size() - query.size());
        // password=... among the parameters, its name percent-encoded or not, as libpq reads it.
        if (query.startsWith(QLatin1Char('?'))) {
            const qsizetype hash = query.indexOf(QLatin1Char('#'));
            const QString fragment = hash >= 0 ? query.mid(hash) : QString();
            QStringList kept;
            for (const QString& pair : query.mid(1, hash >= 0 ? hash - 1 : -1).split(QLatin1Char('&'))) {
                if (!isPasswordKey(pair.section(QLatin1Char('='), 0, 0)))
                    kept << pair;
            }
            kept.removeAll(QString());
            query = (kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&'))) + fragment;
        }
        return text + query;
    }
    static const QRegularExpression keyword(
        QStringLiteral("\\bpassword\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'?|\\S*)\\s*"));
    text.remove(keyword);
    return text.trimmed();
}

QString withoutPasswordOf(const QString& text, const QString& location)
{
    if (!isServerLocation(location))
        return text;
    QString shown = text;
    const QString redacted = locationWithoutPassword(location);
    shown.replace(location, redacted);
    if (location.trimmed() != location)
        shown.replace(location.trimmed(), redacted.trimmed());
    const QString password = passwordOfLocation(location);
    if (!password.isEmpty())
        shown.replace(password, QStringLiteral("***"));
    return shown;
}

ServerConnection parseServerLocation(const QString& location)
{
    char* message = nullptr;
    const QByteArray bytes = location.trimmed().toUtf8();
    PQconninfoOption* options = pq::PQconninfoParse(bytes.constData(), &message);
    if (!options) {
        const QString reason =
            message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
        if (message)
            pq::PQfreemem(message);
        throw Error(QStringLiteral("%1 is not a valid server location: %2")
                        .arg(locationWithoutPassword(location), reason));
    }
    if (isUri(location)) {
        // libpq takes "user:p@ss@host" for the host "ss@host" and "user:pa/ss@host" for the host
        // "user": the password would show in its messages about that host.
        const QString text = location.trimmed();
        const UriParts parts = uriParts(text);
        const qsizetype slash = text.indexOf(QLatin1Char('/'), parts.afterScheme);
        const qsizetype firstAt = text.indexOf(QLatin1Char('@'), parts.afterScheme);
        if (parts.lastAt >= 0 && (firstAt != parts.lastAt || (slash >= 0 && slash < parts.lastAt))) {
            pq::PQconninfoFree(options);
            throw Error(QStringLiteral("%1 is not a valid server location: a user name or password that "
                                       "holds '@', '/' or ':' must be written percent-encoded (%40, %2F, "
                                       "%3A).")
                            .arg(locationWithoutPassword(location)));
        }
    }
    ServerConnection c;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("host"))
            c.host = value;
        else if (key == QLatin1String("port") && value.toInt() > 0 && !value.contains(QLatin1Char(',')))
            c.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            c.database = value;
        else if (key == QLatin1String("user"))
            c.user = value;
        else if (key == QLatin1String("password"))
            c.password = value;
        else
            c.options.append({key, value});
    }
    pq::PQconninfoFree(options);
    return c;
}

QString ServerConnection::optionText() const
{
    QStringList parts;
    for (const auto& [key, value] : options)
        parts << key + QLatin1Char('=') + quoted(value);
    return parts.join(QLatin1Char(' '));
}

QString passwordOfLocation(const QString& location)
{
    if (!isServerLocation(location))
        return {};
    try {
        return parseServerLocation(location).password;
    } catch (const Error&) {
        return {};
    }
}

QString serverLocation(const QString& host, int port, const QString& database, const QString& user,
                       const QString& sslMode)
{
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    QUrlQuery query;
    // A socket folder cannot stand in the authority part.
    if (host.startsWith(QLatin1Char('/')))
        query.addQueryItem(QStringLiteral("host"), QString::fromLatin1(QUrl::toPercentEncoding(host)));
    else
        url.setHost(host);
    if (port > 0)
        url.setPort(port);
    url.setUserName(user);
    url.setPath(QLatin1Char('/') + database);
    if (!sslMode.isEmpty())
        query.addQueryItem(QStringLiteral("sslmode"), sslMode);
    url.setQuery(query);
    QString text = url.toString(QUrl::FullyEncoded);
    // QUrl writes "postgresql:/db" when there is no authority.
    if (!text.startsWith(QLatin1String("postgresql://")))
        text.replace(0, int(qstrlen("postgresql:")), QStringLiteral("postgresql://"));
    return text;
}

} // namespace strativa
