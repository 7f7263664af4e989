#include "exchange/core/placesurl.h"

#include "exchange/core/firefoxurl.h"

#include <QList>
#include <algorithm>

namespace vellumite {

namespace {

quint32 hashBytes(QByteArrayView bytes)
{
    constexpr quint32 goldenRatio = 0x9E3779B9U;
    quint32 hash = 0;
    for (const char c : bytes) {
        hash = ((hash << 5) | (hash >> 27)) ^ static_cast<quint8>(c);
        hash *= goldenRatio;
    }
    return hash;
}

// The length of "scheme:" with a "//" after it, 0 without a ':' among the first characters.
qsizetype prefixLength(QStringView url)
{
    constexpr qsizetype searchedLength = 64;
    const qsizetype colon = url.first(std::min(url.size(), searchedLength)).indexOf(u':');
    if (colon < 0)
        return 0;
    return url.mid(colon + 1).startsWith(u"//") ? colon + 3 : colon + 1;
}

} // namespace

qint64 placesUrlHash(QByteArrayView url)
{
    constexpr qsizetype hashedLength = 1500;
    constexpr qsizetype schemeSearchLength = 50;
    const quint32 body = hashBytes(url.first(std::min(url.size(), hashedLength)));
    const qsizetype colon = url.first(std::min(url.size(), schemeSearchLength)).indexOf(':');
    if (colon < 0)
        return body;
    const quint64 scheme = hashBytes(url.first(colon)) & 0xFFFFU;
    return static_cast<qint64>((scheme << 32) + body);
}

PlacesUrlParts splitPlacesUrl(QStringView url)
{
    PlacesUrlParts parts;
    const qsizetype prefix = prefixLength(url);
    parts.prefix = url.first(prefix).toString();
    // The host ends at the path, query or fragment; a user name before it ends at its '@'.
    qsizetype begin = prefix;
    qsizetype end = prefix;
    for (; end < url.size(); ++end) {
        const QChar c = url[end];
        if (c == u'/' || c == u'?' || c == u'#')
            break;
        if (c == u'@')
            begin = end + 1;
    }
    parts.hostAndPort = url.sliced(begin, end - begin).toString();
    parts.revHost
        = reversedHost(parts.prefix.endsWith(u"//") ? QStringView(parts.hostAndPort) : QStringView());
    return parts;
}

PlacesUrl placesUrlFor(QStringView link)
{
    const std::optional<QString> address = firefoxUrl(link);
    PlacesUrl url { address.value_or(link.toString()), {} };
    url.parts = splitPlacesUrl(url.url);
    if (!address)
        url.parts.revHost = reversedHost({});
    return url;
}

QString reversedHost(QStringView host)
{
    // Reversed by code points, so a character beyond the Basic Multilingual Plane stays whole.
    QList<uint> points = host.toUcs4();
    std::reverse(points.begin(), points.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size()) + u'.';
}

} // namespace vellumite
