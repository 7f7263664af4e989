/*
 * Helpers shared by the store readers and writers: messages that name a file by its full native
 * path, whole-file reading and atomic writing, and deep copies of bookmark subtrees. Lists in
 * messages are cut to ten items, with a count of the rest.
 */
#include "exchange/core/storefile.h"

#include "base/atomicfile.h"
#include "base/foreignfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

namespace vellumite {

namespace {

QString shownPath(const QString &path)
{
    // Made absolute and given native separators, so a message shows where the file really is.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString tooManyEntriesReason(qint64 maximum)
{
    return QStringLiteral("It holds more than %1 entries, more than the program's bookmark file can hold. "
                          "Nothing was read from it.")
        .arg(maximum);
}

QString entryPathName(const BookmarkNode &node, const BookmarkNode *root)
{
    QStringList names;
    // The walk stops at `root`, at a null pointer, or at a node without a parent, and none of
    // these is named. A node under Tools under `root` gives "Tools > Search".
    for (const BookmarkNode *at = &node; at && at != root && at->parent(); at = at->parent())
        names.prepend(at->record.name());
    return names.join(QStringLiteral(" > "));
}

NodeSet nodesBelow(const BookmarkNode &root)
{
    NodeSet nodes;
    // Preorder walk kept inside `root`; `root` itself is not in the set.
    for (const BookmarkNode *node = root.firstChild(); node; node = node->nextInTreeOrder(&root))
        nodes.insert(node);
    return nodes;
}

QString quotedNameList(const QStringList &names)
{
    constexpr qsizetype shownNames = 10;
    QStringList quoted;
    for (const QString &name : names.first(std::min(names.size(), shownNames)))
        quoted << u'"' + name + u'"';
    QString list = quoted.join(QStringLiteral(", "));
    // Thirteen names give ten quoted names, then ", and 3 more".
    if (names.size() > shownNames)
        list += QStringLiteral(", and %1 more").arg(names.size() - shownNames);
    return list;
}

QString leftOutMessage(const QString &path, const LeftOutEntries &entries)
{
    if (entries.empty())
        return QString();
    constexpr size_t shownEntries = 10;
    QStringList shown;
    for (size_t i = 0; i < std::min(entries.size(), shownEntries); ++i)
        shown << u'"' + entries[i].name + QStringLiteral("\" (") + entries[i].reason + u')';
    QString list = shown.join(QStringLiteral(", "));
    if (entries.size() > shownEntries)
        list += QStringLiteral(", and %1 more").arg(entries.size() - shownEntries);
    return QStringLiteral("\"%1\" cannot hold every entry, so these were left out and everything else was "
                          "written: %2.")
        .arg(shownPath(path), list);
}

QString cannotOpenFileMessage(const QString &path, const QString &systemText)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(shownPath(path), systemText);
}

QString readStoreFile(const QString &path, qint64 maximumSize, QByteArray &bytes)
{
    ForeignFileRead file = readForeignFile(path, maximumSize);
    // The bytes are moved out even when the read fails; the returned text tells the caller whether
    // they can be used.
    bytes = std::move(file.bytes);
    return file.ok() ? QString() : cannotOpenFileMessage(path, file.errorString);
}

QString writeStoreFile(const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (!writeFileAtomically(path, bytes, &reason))
        return cannotCreateFileMessage(path, reason);
    return QString();
}

std::unique_ptr<BookmarkNode> copyOfNode(const BookmarkNode &node)
{
    // Copies the record and view state only; children are added separately by
    // appendCopiesOfChildren.
    auto copy = std::make_unique<BookmarkNode>(node.record);
    copy->states = node.states;
    copy->nodeHeight = node.nodeHeight;
    copy->align = node.align;
    copy->checkState = node.checkState;
    copy->checkType = node.checkType;
    return copy;
}

void appendCopiesOfChildren(const BookmarkNode &from, BookmarkNode &to)
{
    // An explicit stack: a tree loaded from a hostile file may be deeper than the call stack allows.
    std::vector<std::pair<const BookmarkNode *, BookmarkNode *>> pending { { &from, &to } };
    while (!pending.empty()) {
        // Stack order decides which subtree is copied first, but each parent's children are
        // appended in row order, so sibling order is kept.
        const auto [source, copy] = pending.back();
        pending.pop_back();
        for (int row = 0; row < source->childCount(); ++row) {
            const BookmarkNode *child = source->child(row);
            BookmarkNode *childCopy = copy->appendChild(copyOfNode(*child));
            // Only a node with children is pushed, so leaves cost no stack entry.
            if (child->childCount() > 0)
                pending.emplace_back(child, childCopy);
        }
    }
}

std::unique_ptr<BookmarkNode> copySubtree(const BookmarkNode &node)
{
    std::unique_ptr<BookmarkNode> copy = copyOfNode(node);
    appendCopiesOfChildren(node, *copy);
    return copy;
}

} // namespace vellumite
