#pragma once

#include "base/atomicfile.h"
#include "main/core/bookmarkfile.h"
#include "main/core/bookmarktree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// What the readers and writers of the file-based browser stores share.
namespace vellumite {

// The largest store file a reader accepts, and so the largest a writer makes. Twice the largest bookmark
// file: that keeps text in UTF-16 or in 8 bits, and the same text in UTF-8, with a line break inside a
// value written as two characters, takes up to twice as many bytes. A writer leaves out (and names)
// what would make its file larger, so everything it writes is read back.
inline constexpr qint64 MaximumStoreFileSize = 2 * BookmarkFile::MaximumFileSize;

// The most entries a store reader accepts, and so the most a writer writes: as many nodes as the largest
// bookmark file holds, each at least a node chunk around its base chunk (33 bytes). So a file of tiny
// entries cannot make the program build a tree many times larger than any of its own.
inline constexpr qint64 MaximumStoreEntries = BookmarkFile::MaximumFileSize / 33;
// What a reader says of a store with more entries.
QString tooManyEntriesReason(qint64 maximum);

// An entry an export left out because the store cannot hold it, and why.
struct LeftOutEntry
{
    QString name; // the names from below the exported root down to the entry, "Tools > Search"
    QString reason; // "its link makes a line longer than ..."
};
using LeftOutEntries = std::vector<LeftOutEntry>;

// The names of `node` and of its categories below `root`, joined by " > ".
QString entryPathName(const BookmarkNode &node, const BookmarkNode *root);
// What the user is told of the entries an export to `path` left out; empty when there are none.
QString leftOutMessage(const QString &path, const LeftOutEntries &entries);
// Up to ten names in quotes, then how many more there are.
QString quotedNameList(const QStringList &names);

// "Cannot open file \"<path>\". <system text>", the text a failed read reports; a failed write reports
// cannotCreateFileMessage (atomicfile.h).
QString cannotOpenFileMessage(const QString &path, const QString &systemText);

// Reads a whole store file into `bytes` the guarded way of ForeignFile; returns "" or the failure's
// text. A file above `maximumSize` is refused before it is read into memory, and so is anything that is
// not a regular file (a device or a pipe could hang the read).
[[nodiscard]] QString readStoreFile(const QString &path, qint64 maximumSize, QByteArray &bytes);

// Creates or replaces the file atomically: on any failure the former file stays as it was. Returns ""
// or the failure's text.
[[nodiscard]] QString writeStoreFile(const QString &path, const QByteArray &bytes);

// Appends copies of the children of `from`, with all their descendants, records and states, to `to`.
void appendCopiesOfChildren(const BookmarkNode &from, BookmarkNode &to);
// A deep copy of a subtree, records and states, for a writer to walk off the user-interface thread.
std::unique_ptr<BookmarkNode> copySubtree(const BookmarkNode &node);

} // namespace vellumite
