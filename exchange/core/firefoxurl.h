#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vellumite {

// The longest address, in characters of its stored form, that Firefox keeps in a bookmark; it refuses
// a longer one.
inline constexpr qsizetype FirefoxBookmarkUrlMaxLength = 65536;

// The address as Firefox's URL parser serialises it, the form in which Firefox stores and looks up
// places: scheme and host in lower case, an international host in its ASCII form, default ports
// dropped, "." and ".." segments resolved, and the characters that Firefox escapes in each part
// percent-encoded (UTF-8). Nothing when Firefox does not take the text for an address.
std::optional<QString> firefoxUrl(QStringView link);

} // namespace vellumite
