#pragma once

#include "base/atomicfile.h"
#include "main/core/bookmarkfile.h"
#include "main/core/bookmarktree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <limits>
#include <unordered_set>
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
using NodeSet = std::unordered_set<const BookmarkNode *>;
// Every node below `root`.
NodeSet nodesBelow(const BookmarkNode &root);

// The room an export has left in a store file, in bytes and in entries. The nodes a merge keeps (the
// file's own entries) always go in; any other takes room while there is some, and is listed with the
// reason when there is not.
class StoreFileRoom
{
public:
    static constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();
    enum class Shortage { None, Entries, Bytes };

    explicit StoreFileRoom(qint64 entries)
        : m_entries(entries)
    { }

    // The nodes written whatever their size; `bytes` and `entries` are the room beyond them.
    void keepWhole(const NodeSet *kept, qint64 bytes, qint64 entries)
    {
        m_kept = kept;
        m_bytes = bytes;
        m_entries = entries;
    }
    // The bytes the file may still take once its header is written; a merge's room, once set, stays.
    void limitBytes(qint64 bytes)
    {
        if (!m_kept)
            m_bytes = bytes;
    }
    // Where the entries that do not fit are listed; nowhere by default.
    void reportLeftOut(LeftOutEntries *leftOut) { m_leftOut = leftOut; }

    bool isKept(const BookmarkNode &node) const { return m_kept && m_kept->contains(&node); }
    bool limitsBytes() const { return m_bytes != Unlimited; }

    // Takes an entry and the `bytes` it needs (its folder's end included), or tells which of the two is
    // short and takes nothing.
    Shortage take(qint64 bytes)
    {
        if (m_entries <= 0)
            return Shortage::Entries;
        if (bytes > m_bytes)
            return Shortage::Bytes;
        if (limitsBytes())
            m_bytes -= bytes;
        --m_entries;
        return Shortage::None;
    }
    void leaveOut(const BookmarkNode &node, const BookmarkNode &root, const QString &reason) const
    {
        if (m_leftOut)
            m_leftOut->push_back({ entryPathName(node, &root), reason });
    }

private:
    const NodeSet *m_kept = nullptr;
    qint64 m_bytes = Unlimited;
    qint64 m_entries;
    LeftOutEntries *m_leftOut = nullptr;
};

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
