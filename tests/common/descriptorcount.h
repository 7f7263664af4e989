#pragma once

#include <QDir>

namespace vellumite::testfiles {

// How many descriptors the process holds open: the same before and after a piece of work that
// closes everything it opens.
inline qsizetype openDescriptorCount()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

} // namespace vellumite::testfiles
