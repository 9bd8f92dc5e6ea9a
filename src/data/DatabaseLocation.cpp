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
    static const QRegularExpression start(
        QStringLiteral("^\\s*(service|host|hostaddr|port|dbname|user)\\s*="));
    return start.match(text).hasMatch();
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

QString locationWithoutPassword(const QString& location)
{
    if (!isServerLocation(location))
        return location;
    QString text = location;
    if (isUri(text)) {
        // user:password@ in the authority part
        static const QRegularExpression userInfo(QStringLiteral("^(\\s*postgres(?:ql)?://)([^@/?#]*)@"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = userInfo.match(text);
        if (m.hasMatch()) {
            const QString info = m.captured(2);
            const qsizetype colon = info.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                text.replace(m.capturedStart(2), m.capturedLength(2), info.left(colon));
        }
        // password=... among the parameters
        static const QRegularExpression param(QStringLiteral("([?&])password=[^&#]*&?"),
                                              QRegularExpression::CaseInsensitiveOption);
        QRegularExpressionMatch p;
        while ((p = param.match(text)).hasMatch()) {
            const bool more = p.captured(0).endsWith(QLatin1Char('&'));
            // "?password=x&a=b" keeps "?a=b"; "&password=x" and a lone "?password=x" go entirely.
            text.replace(p.capturedStart(0), p.capturedLength(0),
                         p.captured(1) == QLatin1String("?") && more ? QStringLiteral("?") : QString());
        }
        return text;
    }
    static const QRegularExpression keyword(
        QStringLiteral("\\bpassword\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)\\s*"));
    text.remove(keyword);
    return text.trimmed();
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
