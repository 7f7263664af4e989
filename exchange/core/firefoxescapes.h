#pragma once

#include <QString>
#include <QStringView>
#include <cstring>

namespace vellumite {

// Which ASCII characters a part of an address keeps escaped in Firefox's form of it; every byte of a
// non-ASCII character always is.
using FirefoxEscapes = bool (*)(uchar);

inline bool isUrlControl(uchar c)
{
    return c < 0x20 || c == 0x7F;
}

inline bool inCharacterSet(const char *set, uchar c)
{
    return c != 0 && std::strchr(set, c) != nullptr;
}

// The UTF-8 bytes of `text`, those that `escape` names and all non-ASCII ones percent-encoded.
inline QString firefoxPercentEncoded(QStringView text, FirefoxEscapes escape)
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

} // namespace vellumite
