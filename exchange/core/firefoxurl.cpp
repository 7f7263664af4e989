#include "exchange/core/firefoxurl.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cstring>

namespace vellumite {

namespace {

using namespace Qt::StringLiterals;

// Which ASCII characters a part of the address keeps escaped; every byte of a non-ASCII character is.
using Escapes = bool (*)(uchar);

bool isControl(uchar c)
{
    return c < 0x20 || c == 0x7F;
}
bool inSet(const char *set, uchar c)
{
    return c != 0 && std::strchr(set, c) != nullptr;
}
bool opaqueEscape(uchar c)
{
    return isControl(c);
}
bool fragmentEscape(uchar c)
{
    return isControl(c) || inSet(" \"<>`", c);
}
bool queryEscape(uchar c)
{
    return isControl(c) || inSet(" \"<>", c);
}
bool specialQueryEscape(uchar c)
{
    return queryEscape(c) || c == '\'';
}
bool pathEscape(uchar c)
{
    return isControl(c) || inSet(" \"<>`{}", c);
}
// Firefox escapes "^" in the path of web addresses, but not of other schemes.
bool specialPathEscape(uchar c)
{
    return pathEscape(c) || c == '^';
}
bool userinfoEscape(uchar c)
{
    return pathEscape(c) || inSet("/:;=@[\\]^|", c);
}

QString percentEncoded(QStringView text, Escapes escape)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray bytes = text.toUtf8();
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<uchar>(ch);
        if (c >= 0x80 || escape(c)) {
            out += u'%';
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        } else {
            out += QLatin1Char(ch);
        }
    }
    return out;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QByteArray percentDecoded(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(QLatin1Char(bytes[i + 1])) >= 0
            && hexValue(QLatin1Char(bytes[i + 2])) >= 0) {
            out += char(hexValue(QLatin1Char(bytes[i + 1])) * 16 + hexValue(QLatin1Char(bytes[i + 2])));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

bool isSeparator(QChar c, bool backslashToo)
{
    return c == u'/' || (backslashToo && c == u'\\');
}

qsizetype firstOf(QStringView text, QStringView set)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (set.contains(text[i]))
            return i;
    }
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

QString queryAndFragment(const Tail &tail, Escapes queryEscapes)
{
    QString out;
    if (tail.query)
        out += u'?' + percentEncoded(*tail.query, queryEscapes);
    if (tail.fragment)
        out += u'#' + percentEncoded(*tail.fragment, fragmentEscape);
    return out;
}

bool isSingleDot(QStringView segment)
{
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
    Escapes escape;
    bool backslashSeparates;
    bool fileDrive;
};

// The path with its "." and ".." segments resolved, always starting with "/".
QString hierarchicalPath(QStringView path, PathRules rules)
{
    if (!path.isEmpty() && isSeparator(path[0], rules.backslashSeparates))
        path = path.mid(1);
    QStringList pieces;
    qsizetype start = 0;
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
        if (isDoubleDot(piece)) {
            if (!segments.isEmpty())
                segments.removeLast();
            if (last)
                segments << QString();
        } else if (isSingleDot(piece)) {
            if (last)
                segments << QString();
        } else if (rules.fileDrive && segments.isEmpty() && isDriveLetter(piece)) {
            segments << piece.first(1) + u':';
        } else {
            segments << percentEncoded(piece, rules.escape);
        }
    }
    return u'/' + segments.join(u'/');
}

using Ipv6 = std::array<quint16, 8>;

std::optional<Ipv6> parseIpv6(QStringView s)
{
    Ipv6 pieces {};
    int piece = 0;
    int compress = -1;
    qsizetype p = 0;
    const qsizetype n = s.size();
    if (p < n && s[p] == u':') {
        if (p + 1 >= n || s[p + 1] != u':')
            return std::nullopt;
        p += 2;
        ++piece;
        compress = piece;
    }
    while (p < n) {
        if (piece == 8)
            return std::nullopt;
        if (s[p] == u':') {
            if (compress != -1)
                return std::nullopt;
            ++p;
            ++piece;
            compress = piece;
            continue;
        }
        int value = 0;
        int length = 0;
        while (length < 4 && p < n && hexValue(s[p]) >= 0) {
            value = value * 16 + hexValue(s[p]);
            ++p;
            ++length;
        }
        if (p < n && s[p] == u'.') {
            // An IPv4 address in the last 32 bits.
            if (length == 0 || piece > 6)
                return std::nullopt;
            p -= length;
            int numbersSeen = 0;
            while (p < n) {
                int ipv4Piece = -1;
                if (numbersSeen > 0) {
                    if (s[p] == u'.' && numbersSeen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (p >= n || !s[p].isDigit() || s[p].unicode() >= 0x80)
                    return std::nullopt;
                while (p < n && s[p].unicode() >= '0' && s[p].unicode() <= '9') {
                    const int number = s[p].unicode() - '0';
                    if (ipv4Piece == -1)
                        ipv4Piece = number;
                    else if (ipv4Piece == 0)
                        return std::nullopt;
                    else
                        ipv4Piece = ipv4Piece * 10 + number;
                    if (ipv4Piece > 255)
                        return std::nullopt;
                    ++p;
                }
                pieces[piece] = static_cast<quint16>(pieces[piece] * 0x100 + ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4)
                    ++piece;
            }
            if (numbersSeen != 4)
                return std::nullopt;
            break;
        }
        if (p < n && s[p] == u':') {
            ++p;
            if (p >= n)
                return std::nullopt;
        } else if (p < n) {
            return std::nullopt;
        }
        pieces[piece] = static_cast<quint16>(value);
        ++piece;
    }
    if (compress != -1) {
        int swaps = piece - compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(pieces[piece], pieces[compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return pieces;
}

// Lower-case hexadecimal pieces, the first longest run of two or more zero pieces shortened to "::".
QString serialisedIpv6(const Ipv6 &pieces)
{
    int bestStart = -1;
    int bestLength = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && pieces[j] == 0)
            ++j;
        if (j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    QString out = u"["_s;
    for (int i = 0; i < 8; ++i) {
        if (i == bestStart) {
            out += i == 0 ? u"::"_s : u":"_s;
            i += bestLength - 1;
            continue;
        }
        out += QString::number(pieces[i], 16);
        if (i != 7)
            out += u':';
    }
    return out + u']';
}

std::optional<QString> bracketedIpv6(QStringView host)
{
    if (!host.endsWith(u']'))
        return std::nullopt;
    const std::optional<Ipv6> address = parseIpv6(host.sliced(1, host.size() - 2));
    if (!address)
        return std::nullopt;
    return serialisedIpv6(*address);
}

// One part of an IPv4 address: decimal, octal after a leading "0", hexadecimal after "0x".
std::optional<quint64> ipv4Number(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    int base = 10;
    if (part.size() >= 2 && part[0] == u'0' && (part[1] == u'x' || part[1] == u'X')) {
        part = part.mid(2);
        base = 16;
    } else if (part.size() >= 2 && part[0] == u'0') {
        part = part.mid(1);
        base = 8;
    }
    quint64 value = 0;
    for (const QChar c : part) {
        const int digit = hexValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = std::min<quint64>(value * base + digit, quint64 { 1 } << 40);
    }
    return value;
}

bool isAsciiDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A host whose last label is a number is an IPv4 address, or no host at all.
std::optional<std::optional<QString>> asIpv4(const QString &domain)
{
    QStringList parts = domain.split(u'.');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    const QString &last = parts.last();
    const bool hexadecimal = last.size() > 2 && last[0] == u'0' && (last[1] == u'x' || last[1] == u'X')
        && std::all_of(last.begin() + 2, last.end(), [](QChar c) { return hexValue(c) >= 0; });
    if (last.compare(u"0x", Qt::CaseInsensitive) == 0)
        return std::optional<QString>();
    if (!isAsciiDigits(last) && !hexadecimal)
        return std::nullopt;
    if (parts.size() > 4)
        return std::optional<QString>();
    QList<quint64> numbers;
    for (const QString &part : parts) {
        const std::optional<quint64> number = ipv4Number(part);
        if (!number)
            return std::optional<QString>();
        numbers << *number;
    }
    for (qsizetype i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return std::optional<QString>();
    }
    const qsizetype count = numbers.size();
    if (numbers.last() >= quint64 { 1 } << (8 * (5 - count)))
        return std::optional<QString>();
    quint64 address = numbers.last();
    for (qsizetype i = 0; i + 1 < count; ++i)
        address += numbers[i] << (8 * (3 - i));
    return std::optional<QString>(u"%1.%2.%3.%4"_s.arg(address >> 24)
                                      .arg((address >> 16) & 0xFF)
                                      .arg((address >> 8) & 0xFF)
                                      .arg(address & 0xFF));
}

// The rule for right-to-left labels (RFC 5893) that Firefox applies to a name holding any: each label
// starts with a strong direction and holds only characters that keep its direction.
bool keepsBidiRule(const QString &domain)
{
    static const QRegularExpression labelSeparator(u"[.\u3002\uFF0E\uFF61]"_s);
    QList<QList<QChar::Direction>> labels;
    bool rightToLeft = false;
    for (const QString &label : domain.split(labelSeparator)) {
        const QString name
            = label.startsWith(u"xn--") ? QUrl::fromAce(label.toLatin1(), QUrl::IgnoreIDNWhitelist) : label;
        QList<QChar::Direction> directions;
        for (const char32_t c : name.toUcs4()) {
            directions << QChar::direction(c);
            rightToLeft = rightToLeft || directions.last() == QChar::DirR || directions.last() == QChar::DirAL
                || directions.last() == QChar::DirAN;
        }
        labels << directions;
    }
    if (!rightToLeft)
        return true;
    using D = QChar::Direction;
    for (const QList<D> &label : std::as_const(labels)) {
        if (label.isEmpty())
            continue;
        const bool leftToRightLabel = label.first() == D::DirL;
        if (!leftToRightLabel && label.first() != D::DirR && label.first() != D::DirAL)
            return false;
        const QList<D> allowed = leftToRightLabel
            ? QList<D> { D::DirL, D::DirEN, D::DirES, D::DirCS, D::DirET, D::DirON, D::DirBN, D::DirNSM }
            : QList<D> { D::DirR,  D::DirAL, D::DirAN, D::DirEN, D::DirES,
                         D::DirCS, D::DirET, D::DirON, D::DirBN, D::DirNSM };
        if (!std::all_of(label.begin(), label.end(), [&](D d) { return allowed.contains(d); }))
            return false;
        auto last = label.crbegin();
        while (last != label.crend() && *last == D::DirNSM)
            ++last;
        const QList<D> endings = leftToRightLabel ? QList<D> { D::DirL, D::DirEN }
                                                  : QList<D> { D::DirR, D::DirAL, D::DirEN, D::DirAN };
        if (last == label.crend() || !endings.contains(*last))
            return false;
        if (!leftToRightLabel && label.contains(D::DirEN) && label.contains(D::DirAN))
            return false;
    }
    return true;
}

// The host of a web or file address: escapes decoded, an international name in its ASCII form, lower
// case, an IPv4 address in its dotted form.
std::optional<QString> specialHost(QStringView text)
{
    if (text.startsWith(u'['))
        return bracketedIpv6(text);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString domain = utf8(percentDecoded(text));
    if (utf8.hasError() || domain.isEmpty())
        return std::nullopt;
    const bool ascii = std::all_of(domain.begin(), domain.end(), [](QChar c) { return c.unicode() < 0x80; });
    QString host;
    if (ascii) {
        host = domain.toLower();
        // A label in ASCII form must decode to the name it stands for.
        for (const QString &label : host.split(u'.')) {
            if (label.startsWith(u"xn--")
                && QUrl::fromAce(label.toLatin1(), QUrl::IgnoreIDNWhitelist) == label)
                return std::nullopt;
        }
    } else {
        host = QString::fromLatin1(QUrl::toAce(domain)).toLower();
        if (host.isEmpty())
            return std::nullopt;
    }
    if (!keepsBidiRule(ascii ? host : domain))
        return std::nullopt;
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || inSet("\"#%*/:<>?@[\\]^|", uchar(c.unicode())))
            return std::nullopt;
    }
    if (const auto address = asIpv4(host))
        return *address;
    return host;
}

// The host of any other address: kept as written, with control and non-ASCII characters escaped.
std::optional<QString> opaqueHost(QStringView text)
{
    if (text.startsWith(u'['))
        return bracketedIpv6(text);
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && (inSet(" #/:<>?@[\\]^|", uchar(c.unicode())) || c == u'\0' || c == u'\t'))
            return std::nullopt;
    }
    return percentEncoded(text, opaqueEscape);
}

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
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView credentials = authority.first(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = credentials.indexOf(u':');
        userinfo = percentEncoded(colon < 0 ? credentials : credentials.first(colon), userinfoEscape);
        if (colon >= 0) {
            const QString password = percentEncoded(credentials.mid(colon + 1), userinfoEscape);
            if (!password.isEmpty())
                userinfo += u':' + password;
        }
    }
    QStringView hostText = authority;
    std::optional<QStringView> portText;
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
    const std::optional<QString> host = special ? specialHost(hostText) : opaqueHost(hostText);
    if (!host)
        return std::nullopt;
    if (host->isEmpty() && (!userinfo.isEmpty() || (portText && !portText->isEmpty())))
        return std::nullopt;
    QString out = userinfo.isEmpty() ? *host : userinfo + u'@' + *host;
    if (portText && !portText->isEmpty()) {
        if (!isAsciiDigits(*portText))
            return std::nullopt;
        QStringView digits = *portText;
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
        const QString authorityText = hasLowerCaseHost(scheme) ? afterSlashes.first(end).toString().toLower()
                                                               : afterSlashes.first(end).toString();
        const std::optional<QString> authority = serialisedAuthority(authorityText, false, NoDefaultPort);
        if (!authority)
            return std::nullopt;
        const Tail tail = splitTail(afterSlashes.mid(end));
        const QString path
            = tail.path.isEmpty() ? QString() : hierarchicalPath(tail.path, { pathEscape, false, false });
        return scheme + u"://" + *authority + path + queryAndFragment(tail, queryEscape);
    }
    const Tail tail = splitTail(rest);
    const QString path = rest.startsWith(u'/') ? hierarchicalPath(tail.path, { pathEscape, false, false })
                                               : percentEncoded(tail.path, opaqueEscape);
    return scheme + u':' + path + queryAndFragment(tail, queryEscape);
}

// The text as the parser reads it: spaces and control characters at both ends dropped, tabs and line
// breaks anywhere dropped.
QString cleaned(QStringView link)
{
    qsizetype begin = 0;
    qsizetype end = link.size();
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
    if (scheme == u"view-source") {
        const std::optional<QString> inner = firefoxUrl(rest);
        return inner ? std::optional(scheme + u':' + *inner) : std::nullopt;
    }
    if (scheme == u"file")
        return fileUrl(rest);
    if (defaultPortOf(scheme) != NoDefaultPort)
        return webUrl(scheme, rest);
    return otherUrl(scheme, rest);
}

} // namespace vellumite
