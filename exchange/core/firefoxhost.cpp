/*
 * Normalises the host part of an address. Text in brackets is parsed as IPv6 and written back in
 * shortened form. Otherwise firefoxWebHost percent-decodes the text as UTF-8, lower-cases it
 * (turning a non-ASCII name into its ASCII form through QUrl::toAce), checks right-to-left labels,
 * refuses forbidden characters and last tries to read the name as an IPv4 address.
 * firefoxOpaqueHost only refuses delimiters and escapes the rest. An empty optional always means
 * the host is refused; asIpv4 nests a second optional so that "not a number" differs from
 * "refused".
 */
#include "exchange/core/firefoxhost.h"

#include "exchange/core/firefoxescapes.h"

#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstring>

namespace vellumite {

namespace {

using namespace Qt::StringLiterals;

// Gives the value of one hexadecimal digit in either case, or -1 for anything else, so callers use
// it both to test a character and to read it; 'c' gives 12.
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

// Works on the UTF-8 bytes, so "%C3%A9" becomes two raw bytes that the caller must still decode as
// UTF-8. A "%" without two hex digits after it is copied unchanged.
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

using Ipv6 = std::array<quint16, 8>;

// Fills eight 16-bit pieces from the text inside the brackets. `piece` is the next piece to write,
// and `compress` is the piece index where "::" stood. Tracing "1::2": pieces[0] is 1 and the first
// colon is consumed; the second colon sets piece and compress to 2; "2" lands in pieces[2]; the
// final shift moves it to pieces[7].
std::optional<Ipv6> parseIpv6(QStringView s)
{
    Ipv6 pieces {};
    int piece = 0;
    int compress = -1;
    qsizetype p = 0;
    const qsizetype n = s.size();
    // A leading colon is accepted only as the start of "::"; a lone ":" at the start is refused.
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
        // At most four hex digits make a piece; a fifth digit stops the loop and is then refused
        // as an unexpected character.
        while (length < 4 && p < n && hexValue(s[p]) >= 0) {
            value = value * 16 + hexValue(s[p]);
            ++p;
            ++length;
        }
        // A dot means the digits just read begin an IPv4 tail. It needs room for two pieces, so
        // piece may be at most 6.
        if (p < n && s[p] == u'.') {
            // An IPv4 address in the last 32 bits.
            if (length == 0 || piece > 6)
                return std::nullopt;
            // Rewinds over the hex digits already read so that they are parsed again as the first
            // decimal number.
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
                    // A number that starts with 0 may not have more digits, so "01" is refused.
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
        // A colon must be followed by more text, so a trailing single ":" is refused.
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
    // Moves the pieces written after "::" to the end of the array so that the zeros it stands for
    // sit between. Without "::", all eight pieces must have been written.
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
    // bestLength starts at 1, so a single zero piece is never shortened, and the strict comparison
    // keeps the first run on a tie. For 1,0,0,2,0,0,0,3 the run at index 4 wins, giving
    // "[1:0:0:2::3]".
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
            // A run at the start needs both colons. A run elsewhere adds one colon to the one
            // already written after the previous piece; a run at the end gives "[1::]".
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

// The caller guarantees a leading "["; this also needs a closing "]" at the end. "[0:0::1]" comes
// back as "[::1]".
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
    // Drops a single trailing dot, so "1.2.3.4." is read as four parts.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    const QString &last = parts.last();
    const bool hexadecimal = last.size() > 2 && last[0] == u'0' && (last[1] == u'x' || last[1] == u'X')
        && std::all_of(last.begin() + 2, last.end(), [](QChar c) { return hexValue(c) >= 0; });
    // Refuses "0x" with no digits after it, although it counts as numeric.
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
    // The last number fills all the bytes the earlier ones leave. With count parts it must be
    // below 2^(8*(5-count)): 2^32 for a lone number, 2^8 for four parts.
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
    // Labels are split at the ASCII full stop and at the ideographic, fullwidth and halfwidth full
    // stops.
    static const QRegularExpression labelSeparator(u"[.\u3002\uFF0E\uFF61]"_s);
    QList<QList<QChar::Direction>> labels;
    bool rightToLeft = false;
    for (const QString &label : domain.split(labelSeparator)) {
        // Labels in "xn--" form are decoded first, so the directions of the characters they stand
        // for are checked.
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
    // The rule applies only when some label holds a right-to-left or Arabic-number character;
    // otherwise every name passes.
    if (!rightToLeft)
        return true;
    using D = QChar::Direction;
    for (const QList<D> &label : std::as_const(labels)) {
        // Empty labels, such as the one after a trailing dot, are not checked.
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
        // Trailing non-spacing marks are skipped before the last character's direction is checked;
        // a label made only of them is refused.
        auto last = label.crbegin();
        while (last != label.crend() && *last == D::DirNSM)
            ++last;
        const QList<D> endings = leftToRightLabel ? QList<D> { D::DirL, D::DirEN }
                                                  : QList<D> { D::DirR, D::DirAL, D::DirEN, D::DirAN };
        if (last == label.crend() || !endings.contains(*last))
            return false;
        // A right-to-left label may not mix European and Arabic digits.
        if (!leftToRightLabel && label.contains(D::DirEN) && label.contains(D::DirAN))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> firefoxWebHost(QStringView text)
{
    if (text.startsWith(u'['))
        return bracketedIpv6(text);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Invalid UTF-8 left by the decoding, such as from "%FF", sets the decoder's error and the
    // host is refused.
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
        // An empty result from the conversion is taken as a refusal.
        host = QString::fromLatin1(QUrl::toAce(domain)).toLower();
        if (host.isEmpty())
            return std::nullopt;
    }
    // Only a name with a right-to-left label can break the rule, and an ASCII one has none unless encoded.
    if ((!ascii || host.contains(u"xn--")) && !keepsBidiRule(ascii ? host : domain))
        return std::nullopt;
    // This runs after decoding and conversion, so a "%" that came from "%25" is refused here too.
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F
            || inCharacterSet("\"#%*/:<>?@[\\]^|", uchar(c.unicode())))
            return std::nullopt;
    }
    // Numeric names are rewritten to dotted form or refused here; any other name is returned
    // lower-cased.
    if (const auto address = asIpv4(host))
        return *address;
    return host;
}

std::optional<QString> firefoxOpaqueHost(QStringView text)
{
    if (text.startsWith(u'['))
        return bracketedIpv6(text);
    // Non-ASCII characters are never refused here, only escaped below, so "é" becomes "%C3%A9". A
    // space or "@" refuses the host, but "%" is kept.
    for (const QChar c : text) {
        if (c.unicode() < 0x80
            && (inCharacterSet(" #/:<>?@[\\]^|", uchar(c.unicode())) || c == u'\0' || c == u'\t'))
            return std::nullopt;
    }
    // Control and non-ASCII characters escaped, everything else as it stands.
    return firefoxPercentEncoded(text, isUrlControl);
}

} // namespace vellumite
