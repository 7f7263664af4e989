#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vellumite {

// The host of a web or file address as Firefox writes it: escapes decoded, an international name in its
// ASCII form, lower case, an IPv4 address in its dotted form, an IPv6 address shortened. Nothing when
// Firefox refuses the host.
std::optional<QString> firefoxWebHost(QStringView text);

// The host of an address of any other scheme: kept as written, with control and non-ASCII characters
// escaped, an IPv6 address shortened. Nothing when Firefox refuses the host.
std::optional<QString> firefoxOpaqueHost(QStringView text);

} // namespace vellumite
