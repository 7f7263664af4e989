/*
 * Rewrites a link as the browser's parser serialises it. firefoxUrl cleans the text, reads the
 * scheme and hands the rest to fileUrl for "file", to webUrl for schemes with a default port and
 * to otherUrl for all others; "view-source:" repeats this on what follows. Each builder splits off
 * the authority, path, query and fragment. It passes the authority to serialisedAuthority, which
 * calls one of the host functions; hierarchicalPath resolves dot segments in paths; and each part
 * is percent-encoded with its escape set. A refusal at any step empties the result.
 */
#include "exchange/core/firefoxurl.h"

#include "exchange/core/firefoxescapes.h"
#include "exchange/core/firefoxhost.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace vellumite {

namespace {

using namespace Qt::StringLiterals;

// The escape sets for each part all add to the control characters. The "special" variants used for
// web and file addresses also escape "'" in the query and "^" in the path.
bool opaqueEscape(uchar c)
{
    return isUrlControl(c);
}
bool fragmentEscape(uchar c)
{
    return isUrlControl(c) || inCharacterSet(" \"<>`", c);
}
bool queryEscape(uchar c)
{
    return isUrlControl(c) || inCharacterSet(" \"<>", c);
}
bool specialQueryEscape(uchar c)
{
    return queryEscape(c) || c == '\'';
}
bool pathEscape(uchar c)
{
    return isUrlControl(c) || inCharacterSet(" \"<>`{}", c);
}
// Firefox escapes "^" in the path of web addresses, but not of other schemes.
bool specialPathEscape(uchar c)
{
    return pathEscape(c) || c == '^';
}
bool userinfoEscape(uchar c)
{
    // Userinfo also escapes characters that would otherwise read as delimiters of the authority or
    // path.
    return pathEscape(c) || inCharacterSet("/:;=@[\\]^|", c);
}

bool isSeparator(QChar c, bool backslashToo)
{
    // Web and file addresses treat "\" as "/"; other schemes pass false.
    return c == u'/' || (backslashToo && c == u'\\');
}

qsizetype firstOf(QStringView text, QStringView set)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (set.contains(text[i]))
            return i;
    }
    // Returns the text's length when no character of the set occurs, so callers can use first(end)
    // and mid(end) without a check.
    return text.size();
}

// What follows the host: the path, and the query and fragment when the address has them.
struct Tail
{
    QStringView path;
    std::optional<QStringView> query;
    std::optional<QStringView> fragment;
};

Tail splitTail(QStringView text)
{
    Tail tail;
    // The fragment is split off first, so in "/a#b?c" the "?" stays in the fragment "b?c" and
    // there is no query. An empty "?" or "#" still counts as present and is written back.
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0) {
        tail.fragment = text.mid(hash + 1);
        text = text.first(hash);
    }
    if (const qsizetype question = text.indexOf(u'?'); question >= 0) {
        tail.query = text.mid(question + 1);
        text = text.first(question);
    }
    tail.path = text;
    return tail;
}

QString queryAndFragment(const Tail &tail, FirefoxEscapes queryEscapes)
{
    QString out;
    if (tail.query)
        out += u'?' + firefoxPercentEncoded(*tail.query, queryEscapes);
    if (tail.fragment)
        out += u'#' + firefoxPercentEncoded(*tail.fragment, fragmentEscape);
    return out;
}

bool isSingleDot(QStringView segment)
{
    // "%2e" counts as a dot in either case, so "%2E" is a single-dot segment.
    return segment == u"." || segment.compare(u"%2e", Qt::CaseInsensitive) == 0;
}

bool isDoubleDot(QStringView segment)
{
    for (const QStringView form : { u"..", u".%2e", u"%2e.", u"%2e%2e" }) {
        if (segment.compare(form, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "C:" or "C|", the drive of a Windows path in a file address.
bool isDriveLetter(QStringView segment)
{
    return segment.size() == 2 && segment[0].unicode() < 0x80 && segment[0].isLetter()
        && (segment[1] == u':' || segment[1] == u'|');
}

struct PathRules
{
    // escape is the set used for ordinary segments, backslashSeparates makes "\" split segments,
    // and fileDrive lets a drive letter as the first remaining segment be written as "C:".
    FirefoxEscapes escape;
    bool backslashSeparates;
    bool fileDrive;
};

// The path with its "." and ".." segments resolved, always starting with "/".
QString hierarchicalPath(QStringView path, PathRules rules)
{
    // One leading separator is dropped so that it does not make an empty first segment.
    if (!path.isEmpty() && isSeparator(path[0], rules.backslashSeparates))
        path = path.mid(1);
    QStringList pieces;
    qsizetype start = 0;
    // The loop runs to i == size so the last piece is recorded; an empty path gives one empty
    // piece and serialises as "/".
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i], rules.backslashSeparates)) {
            pieces << path.sliced(start, i - start).toString();
            start = i + 1;
        }
    }
    QStringList segments;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        const QString &piece = pieces[i];
        // ".." removes one segment but never goes above the root. A "." or ".." at the end leaves
        // an empty segment so the trailing slash survives: "/a/b/../c/." becomes "/a/c/".
        if (isDoubleDot(piece)) {
            if (!segments.isEmpty())
                segments.removeLast();
            if (last)
                segments << QString();
        } else if (isSingleDot(piece)) {
            if (last)
                segments << QString();
        } else if (rules.fileDrive && segments.isEmpty() && isDriveLetter(piece)) {
            // "C|" is written as "C:" and is not percent-encoded.
            segments << piece.first(1) + u':';
        } else {
            segments << firefoxPercentEncoded(piece, rules.escape);
        }
    }
    return u'/' + segments.join(u'/');
}

// Marks schemes without a default port; firefoxUrl also uses it to send a scheme to otherUrl.
constexpr int NoDefaultPort = -1;

int defaultPortOf(const QString &scheme)
{
    if (scheme == u"http" || scheme == u"ws")
        return 80;
    if (scheme == u"https" || scheme == u"wss")
        return 443;
    if (scheme == u"ftp")
        return 21;
    return NoDefaultPort;
}

// "user:password@host:port" as Firefox writes it: an empty password dropped, a default port dropped.
std::optional<QString> serialisedAuthority(QStringView authority, bool special, int defaultPort)
{
    QString userinfo;
    // The last "@" separates the credentials, so an "@" in a password stays in them and is
    // escaped. The user name ends at the first ":", so "user:@host" becomes "user@host".
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView credentials = authority.first(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = credentials.indexOf(u':');
        userinfo = firefoxPercentEncoded(colon < 0 ? credentials : credentials.first(colon), userinfoEscape);
        if (colon >= 0) {
            const QString password = firefoxPercentEncoded(credentials.mid(colon + 1), userinfoEscape);
            if (!password.isEmpty())
                userinfo += u':' + password;
        }
    }
    QStringView hostText = authority;
    std::optional<QStringView> portText;
    // A bracketed host may be followed only by ":" and a port. Anything else after "]", or a
    // missing "]", refuses the authority.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        hostText = authority.first(close + 1);
        const QStringView after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (after[0] != u':')
                return std::nullopt;
            portText = after.mid(1);
        }
    } else if (const qsizetype colon = authority.indexOf(u':'); colon >= 0) {
        hostText = authority.first(colon);
        portText = authority.mid(colon + 1);
    }
    const std::optional<QString> host = special ? firefoxWebHost(hostText) : firefoxOpaqueHost(hostText);
    if (!host)
        return std::nullopt;
    // An empty host cannot carry a user name or a port; an empty port after ":" is simply dropped.
    if (host->isEmpty() && (!userinfo.isEmpty() || (portText && !portText->isEmpty())))
        return std::nullopt;
    QString out = userinfo.isEmpty() ? *host : userinfo + u'@' + *host;
    if (portText && !portText->isEmpty()) {
        if (!std::all_of(portText->begin(), portText->end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        QStringView digits = *portText;
        // Leading zeros are stripped, and more than five digits count as too large without calling
        // toInt. "0080" on http becomes 80, which is the default and is dropped.
        while (digits.size() > 1 && digits[0] == u'0')
            digits = digits.mid(1);
        const int port = digits.size() > 5 ? 65536 : digits.toInt();
        if (port > 65535)
            return std::nullopt;
        if (port != defaultPort)
            out += u':' + QString::number(port);
    }
    return out;
}

std::optional<QString> webUrl(const QString &scheme, QStringView rest)
{
    // Any number of slashes, either way, may stand between the scheme and the host.
    while (!rest.isEmpty() && isSeparator(rest[0], true))
        rest = rest.mid(1);
    const qsizetype end = firstOf(rest, u"/\\?#");
    const std::optional<QString> authority
        = serialisedAuthority(rest.first(end), true, defaultPortOf(scheme));
    if (!authority || authority->isEmpty())
        return std::nullopt;
    const Tail tail = splitTail(rest.mid(end));
    return scheme + u"://" + *authority + hierarchicalPath(tail.path, { specialPathEscape, true, false })
        + queryAndFragment(tail, specialQueryEscape);
}

// Firefox keeps no host in a file address: "localhost" and a server name alike are dropped.
std::optional<QString> fileUrl(QStringView rest)
{
    QStringView path = rest;
    if (rest.size() >= 2 && isSeparator(rest[0], true) && isSeparator(rest[1], true)) {
        const QStringView afterSlashes = rest.mid(2);
        const qsizetype end = firstOf(afterSlashes, u"/\\?#");
        path = isDriveLetter(afterSlashes.first(end)) ? afterSlashes : afterSlashes.mid(end);
    }
    const Tail tail = splitTail(path);
    return u"file://"_s + hierarchicalPath(tail.path, { specialPathEscape, true, true })
        + queryAndFragment(tail, specialQueryEscape);
}

// Firefox's own schemes whose host it writes in lower case.
bool hasLowerCaseHost(const QString &scheme)
{
    return scheme == u"chrome" || scheme == u"resource" || scheme == u"moz-extension";
}

std::optional<QString> otherUrl(const QString &scheme, QStringView rest)
{
    if (rest.startsWith(u"//")) {
        const QStringView afterSlashes = rest.mid(2);
        const qsizetype end = firstOf(afterSlashes, u"/?#");
        // For these schemes the whole authority, user name included, is lower-cased before the
        // host is read.
        const QString authorityText = hasLowerCaseHost(scheme) ? afterSlashes.first(end).toString().toLower()
                                                               : afterSlashes.first(end).toString();
        const std::optional<QString> authority = serialisedAuthority(authorityText, false, NoDefaultPort);
        if (!authority)
            return std::nullopt;
        const Tail tail = splitTail(afterSlashes.mid(end));
        // An empty path stays empty here instead of becoming "/".
        const QString path
            = tail.path.isEmpty() ? QString() : hierarchicalPath(tail.path, { pathEscape, false, false });
        return scheme + u"://" + *authority + path + queryAndFragment(tail, queryEscape);
    }
    const Tail tail = splitTail(rest);
    // Without "//", a path that starts with "/" has its dot segments resolved. Any other path is
    // opaque and only control characters are escaped, so "mailto:x@y" is kept as written.
    const QString path = rest.startsWith(u'/') ? hierarchicalPath(tail.path, { pathEscape, false, false })
                                               : firefoxPercentEncoded(tail.path, opaqueEscape);
    return scheme + u':' + path + queryAndFragment(tail, queryEscape);
}

// The text as the parser reads it: spaces and control characters at both ends dropped, tabs and line
// breaks anywhere dropped.
QString cleaned(QStringView link)
{
    qsizetype begin = 0;
    qsizetype end = link.size();
    // Characters up to 0x20 cover the space and every C0 control.
    while (begin < end && link[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && link[end - 1].unicode() <= 0x20)
        --end;
    QString out;
    out.reserve(end - begin);
    for (const QChar c : link.sliced(begin, end - begin)) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            out += c;
    }
    return out;
}

// The length of the scheme before its ':', or -1 when the text starts with none.
qsizetype schemeLength(QStringView text)
{
    // The first character must be an ASCII letter; later ones may also be digits, "+", "-" or ".".
    // "a1:x" gives 2, while "1a:x" and a text with no colon give -1.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            continue;
        return i > 0 && c == ':' ? i : -1;
    }
    return -1;
}

} // namespace

std::optional<QString> firefoxUrl(QStringView link)
{
    const QString text = cleaned(link);
    const qsizetype length = schemeLength(text);
    if (length < 0)
        return std::nullopt;
    const QString scheme = text.first(length).toLower();
    const QStringView rest = QStringView(text).mid(length + 1);
    // The inner link is handled as a link of its own, with its own scheme, and refused if that one
    // is refused.
    if (scheme == u"view-source") {
        const std::optional<QString> inner = firefoxUrl(rest);
        return inner ? std::optional(scheme + u':' + *inner) : std::nullopt;
    }
    if (scheme == u"file")
        return fileUrl(rest);
    // http, https, ws, wss and ftp are the schemes with a default port, so they take the web
    // rules.
    if (defaultPortOf(scheme) != NoDefaultPort)
        return webUrl(scheme, rest);
    return otherUrl(scheme, rest);
}

} // namespace vellumite
