#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vellumite {

// The 48-bit hash a current Firefox keeps beside every address to find it: the hash of the scheme in
// the upper 16 bits, the hash of the first 1500 bytes below. Its index is how a place is found by url.
qint64 placesUrlHash(QByteArrayView url);

// Where an address points, as Firefox keeps it beside the stored url: the moz_origins prefix ("scheme://",
// or "scheme:" for an address without a host) and host (with its port, after any user name), cut out of
// the url as Firefox's own database functions cut them, letter case as it stands; and rev_host, the host
// with its port reversed, "." for an address without a host.
struct PlacesUrlParts
{
    QString prefix;
    QString hostAndPort;
    QString revHost;
};
PlacesUrlParts splitPlacesUrl(QStringView url);

// A link as the places database keeps it: the address in Firefox's form where Firefox takes the link for
// one, else the link as it stands (which then has no host for rev_host), with where it points.
struct PlacesUrl
{
    QString url;
    PlacesUrlParts parts;
};
PlacesUrl placesUrlFor(QStringView link);

// The host reversed with a final "." ("moc.elpmaxe." for example.com), "." without a host: the key by
// which Firefox groups the places of one site.
QString reversedHost(QStringView host);

} // namespace vellumite
