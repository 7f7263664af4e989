// Feeds arbitrary bytes to the session-store reader: it must refuse or read them, never crash. A whole
// file (it begins with the frame's magic) goes in as it is; any other input is taken for the JSON
// document and goes in behind a valid frame, so that the fuzzer explores the reader of the document
// rather than stopping at the frame.
#include "platform/linux/mozillasessionstore.h"

#include <QByteArray>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <lz4.h>

namespace {

constexpr QByteArrayView Magic("mozLz40\0", 8);

// The document as Firefox frames it: the magic, its size as a 32-bit little-endian number, then one
// LZ4 block.
QByteArray framed(QByteArrayView document)
{
    QByteArray file(Magic.toByteArray());
    const quint32 size = qToLittleEndian(quint32(document.size()));
    file.append(reinterpret_cast<const char *>(&size), sizeof size);
    const qsizetype start = file.size();
    file.resize(start + LZ4_compressBound(int(document.size())));
    const int compressed = LZ4_compress_default(document.data(), file.data() + start, int(document.size()),
                                                int(file.size() - start));
    file.resize(start + compressed);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    vellumite::MozillaSessionStoreReader reader;
    // Refused or read, either answer will do: only a crash or a sanitizer's report is a finding.
    if (input.startsWith(Magic))
        static_cast<void>(reader.readData(input.toByteArray()));
    else
        static_cast<void>(reader.readData(framed(input)));
    return 0;
}
