#include "exchange/core/operahotlist.h"

#include "base/foreignfile.h"
#include "exchange/core/storefile.h"
#include "main/core/bookmarkfile.h"
#include "main/core/operalines.h"
#include "main/core/textcodec.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vellumite {

namespace {

constexpr QStringView CrLf = u"\r\n";
constexpr QStringView FolderHeader = u"#FOLDER";
constexpr QStringView LinkHeader = u"#URL";
constexpr QStringView FolderEnd = u"-";
constexpr QStringView HotlistHeader
    = u"Opera Hotlist version 2.0\r\nOptions: encoding = utf8, version=3\r\n\r\n";
constexpr QStringView HeaderStart = u"Opera Hotlist version";
constexpr QByteArrayView Utf8Bom = "\xEF\xBB\xBF";

// A line that ends the entry above it: the next entry of any kind, or a folder end.
bool endsEntry(QStringView trimmed)
{
    return trimmed.startsWith(u'#') || trimmed == FolderEnd;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// ---- Reading --------------------------------------------------------------------------------------

// UTF-8 as Opera writes it. A file that is not valid UTF-8 throughout is read line by line, each line
// that is not UTF-8 as Windows-1252, so a line typed in by hand or written by an old version keeps its
// characters and the lines around it keep theirs. Line ends become LF there; the reader splits at
// any of them.
QString decodeHotlistText(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8Bom))
        bytes = bytes.sliced(Utf8Bom.size());
    constexpr auto flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder whole(QStringDecoder::Utf8, flags);
    QString text = whole.decode(bytes);
    if (!whole.hasError())
        return text;

    text.clear();
    text.reserve(bytes.size());
    forEachHotlistLine(bytes, [&text, flags](QByteArrayView line) {
        QStringDecoder utf8(QStringDecoder::Utf8, flags);
        const QString decoded = utf8.decode(line);
        text += utf8.hasError() ? fromWindows1252(line) : decoded;
        text += u'\n';
    });
    return text;
}

// A value as the records hold it: a U+0002 pair is a line break.
QString recordValue(QStringView stored)
{
    return decodeHotlistValue(stored);
}

struct EntryText
{
    QString block;
    QStringView name;
    QStringView link;
    QStringView description;
};

// Lines that belong to no folder or link: the header before the first entry, entries of other kinds
// (separators, notes) and stray lines, each run kept at its place between the entries, so an export
// that merges into the file writes them back where they stood.
struct OtherLines
{
    int row; // the number of entries of the folder before it
    QString text; // every line followed by CR LF
};

// A hotlist as a merging export keeps it.
struct HotlistDocument
{
    QString prologue; // the lines before the first entry, each followed by CR LF
    BookmarkNode root;
    std::unordered_map<const BookmarkNode *, std::vector<OtherLines>> otherLines;
};

// The lines of a text one after another, split as forEachHotlistLine splits them. Nothing is kept but
// the current line, so a file of nothing but line breaks costs no memory per line; the first line
// longer than `maximumLength` is noted on the way.
class LineCursor
{
public:
    LineCursor(QStringView text, qsizetype maximumLength)
        : m_text(text)
        , m_maximumLength(maximumLength)
    {
        next();
    }

    bool atEnd() const { return m_atEnd; }
    QStringView line() const { return m_line; }
    // Where the line starts in the text, and whether a CR LF ends it.
    qsizetype start() const { return m_start; }
    bool endsWithCrLf() const { return m_crLf; }
    // The line's number, the first being 1.
    qsizetype number() const { return m_number; }
    // The number of the first line longer than the maximum, the first line being 1; 0 when none was met.
    qsizetype firstTooLong() const { return m_firstTooLong; }

    void next()
    {
        const qsizetype size = m_text.size();
        if (m_position >= size) {
            m_atEnd = true;
            m_line = {};
            return;
        }
        qsizetype end = m_position;
        while (end < size && m_text[end] != u'\r' && m_text[end] != u'\n')
            ++end;
        m_start = m_position;
        m_line = m_text.sliced(m_position, end - m_position);
        m_crLf = end + 1 < size && m_text[end] == u'\r' && m_text[end + 1] == u'\n';
        m_position = end + (m_crLf ? 2 : 1);
        ++m_number;
        if (m_line.size() > m_maximumLength && m_firstTooLong == 0)
            m_firstTooLong = m_number;
    }

private:
    QStringView m_text;
    qsizetype m_maximumLength;
    qsizetype m_position = 0;
    qsizetype m_start = 0;
    qsizetype m_number = 0;
    qsizetype m_firstTooLong = 0;
    QStringView m_line;
    bool m_crLf = false;
    bool m_atEnd = false;
};

class HotlistParser
{
public:
    HotlistParser(QStringView text, qint32 browserCode, HotlistDocument *keep,
                  const OperaHotlistLimits &limits)
        : m_text(text)
        , m_browserCode(browserCode)
        , m_keep(keep)
        , m_maximumLineLength(limits.lineLength)
        , m_maximumEntries(limits.entries)
    { }

    QString parse(BookmarkNode &root)
    {
        // The open folders, innermost last; the node the read started at stays at the bottom.
        std::vector<BookmarkNode *> open { &root };
        bool entrySeen = false;
        LineCursor lines(m_text, m_maximumLineLength);
        while (!lines.atEnd()) {
            const QStringView trimmed = trimmedHotlistLine(lines.line());
            if (trimmed == FolderHeader || trimmed == LinkHeader) {
                entrySeen = true;
                const bool isLink = trimmed == LinkHeader;
                // The entry goes one level below the innermost open folder.
                if (open.size() > static_cast<size_t>(MaxStoreLevels))
                    return storeTooDeepReason(QStringLiteral("line %1").arg(lines.number()));
                if (lines.firstTooLong() != 0)
                    break;
                if (++m_entries > m_maximumEntries)
                    return tooManyEntriesReason(m_maximumEntries);
                const EntryText entry = collectEntry(lines, isLink);
                BookmarkNode *added = open.back()->appendChild(
                    std::make_unique<BookmarkNode>(isLink ? linkRecord(entry) : folderRecord(entry)));
                if (!isLink)
                    open.push_back(added);
                continue;
            }
            if (trimmed == FolderEnd) {
                entrySeen = true;
                // A surplus end at the level where the read started does nothing.
                if (open.size() > 1)
                    open.pop_back();
                lines.next();
                continue;
            }
            entrySeen = entrySeen || trimmed.startsWith(u'#');
            if (!m_keep) {
                lines.next();
            } else if (!entrySeen) {
                m_keep->prologue += lines.line() + CrLf;
                lines.next();
            } else {
                keepOtherLines(lines, *open.back());
            }
        }
        // Whatever was read is dropped by the caller.
        if (lines.firstTooLong() != 0)
            return QStringLiteral("Line %1 of the hotlist is longer than %2 characters.")
                .arg(lines.firstTooLong())
                .arg(m_maximumLineLength);
        return QString();
    }

private:
    // The entry that begins at the current line: its lines up to the next line that ends it. Leaves
    // `lines` at that line.
    EntryText collectEntry(LineCursor &lines, bool isLink)
    {
        EntryText entry;
        const LineCursor first = lines;
        qsizetype length = lines.line().size();
        qsizetype count = 1;
        qsizetype end = lines.start() + lines.line().size();
        bool crLfOnly = true;
        for (;;) {
            const bool crLf = lines.endsWithCrLf();
            lines.next();
            if (lines.atEnd())
                break;
            const QStringView trimmed = trimmedHotlistLine(lines.line());
            if (endsEntry(trimmed))
                break;
            crLfOnly = crLfOnly && crLf;
            length += CrLf.size() + lines.line().size();
            end = lines.start() + lines.line().size();
            ++count;
            // A key that occurs twice keeps its last value.
            if (trimmed.startsWith(HotlistNameKey))
                entry.name = trimmed.sliced(HotlistNameKey.size());
            else if (trimmed.startsWith(HotlistDescriptionKey))
                entry.description = trimmed.sliced(HotlistDescriptionKey.size());
            else if (isLink && trimmed.startsWith(HotlistUrlKey))
                entry.link = trimmed.sliced(HotlistUrlKey.size());
        }
        // The block's lines joined by CR LF: as they stand when the file has CR LF between them.
        if (crLfOnly) {
            entry.block = m_text.sliced(first.start(), end - first.start()).toString();
            return entry;
        }
        entry.block.reserve(length);
        LineCursor line = first;
        entry.block += line.line();
        for (qsizetype taken = 1; taken < count; ++taken) {
            line.next();
            entry.block += CrLf;
            entry.block += line.line();
        }
        return entry;
    }

    void keepOtherLines(LineCursor &lines, const BookmarkNode &folder)
    {
        QString text = lines.line() + CrLf;
        for (lines.next(); !lines.atEnd() && !endsEntry(trimmedHotlistLine(lines.line())); lines.next())
            text += lines.line() + CrLf;
        m_keep->otherLines[&folder].push_back({ folder.childCount(), std::move(text) });
    }

    TBookmark folderRecord(const EntryText &entry) const
    {
        TBookmark record = makeCategoryRecord(recordValue(entry.name));
        record.Comment = recordValue(entry.description);
        record.OperaBlock = entry.block;
        record.ImportSource = FromOpera;
        return record;
    }

    TBookmark linkRecord(const EntryText &entry) const
    {
        TBookmark record
            = makeBookmarkRecord(recordValue(entry.name), recordValue(entry.link), m_browserCode);
        record.Comment = recordValue(entry.description);
        record.OperaBlock = entry.block;
        record.ImportSource = FromOpera;
        return record;
    }

    QStringView m_text;
    qint32 m_browserCode;
    HotlistDocument *m_keep;
    qsizetype m_maximumLineLength;
    qint64 m_maximumEntries;
    qint64 m_entries = 0;
};

QString parseInto(QStringView text, BookmarkNode &staging, qint32 browserCode, HotlistDocument *keep,
                  const OperaHotlistLimits &limits)
{
    BookmarkNode read;
    const QString error = HotlistParser(text, browserCode, keep, limits).parse(keep ? keep->root : read);
    if (error.isEmpty() && !keep)
        staging.appendChildren(read.takeAllChildren());
    return error;
}

enum class MissingFile { IsAFailure, IsEmpty };

QString tooLargeReason(const OperaHotlistLimits &limits)
{
    return QStringLiteral("The hotlist is larger than %1.").arg(sizeInWords(limits.fileSize));
}

QString readHotlistBytes(const QString &path, QByteArray &bytes, MissingFile missing,
                         const OperaHotlistLimits &limits)
{
    ForeignFileRead file = readForeignFile(path, limits.fileSize);
    bytes = std::move(file.bytes);
    switch (file.status) {
    case ForeignFileStatus::Ok:
        return QString();
    case ForeignFileStatus::Missing:
        if (missing == MissingFile::IsEmpty)
            return QString();
        break;
    case ForeignFileStatus::TooLarge:
        return QStringLiteral("The file \"%1\" is larger than %2 and is not read as a hotlist.")
            .arg(nativePath(path), sizeInWords(limits.fileSize));
    case ForeignFileStatus::Failed:
        break;
    }
    return cannotOpenFileMessage(path, file.errorString);
}

// ---- Writing --------------------------------------------------------------------------------------

// What a stored block says, when it is one entry of the expected kind.
struct StoredEntry
{
    QStringView name;
    QStringView link;
    QStringView description;
};

std::optional<StoredEntry> inspectBlock(QStringView block, bool isLink)
{
    StoredEntry entry;
    bool first = true;
    bool usable = true;
    forEachHotlistLine(block, [&](QStringView line) {
        const QStringView trimmed = trimmedHotlistLine(line);
        if (first) {
            first = false;
            usable = trimmed == (isLink ? LinkHeader : FolderHeader);
        } else if (endsEntry(trimmed)) {
            // Written as it stands it would end the entry early and add others, or close a folder.
            usable = false;
        } else if (trimmed.startsWith(HotlistNameKey)) {
            entry.name = trimmed.sliced(HotlistNameKey.size());
        } else if (trimmed.startsWith(HotlistDescriptionKey)) {
            entry.description = trimmed.sliced(HotlistDescriptionKey.size());
        } else if (isLink && trimmed.startsWith(HotlistUrlKey)) {
            entry.link = trimmed.sliced(HotlistUrlKey.size());
        }
    });
    if (first || !usable)
        return std::nullopt;
    return entry;
}

bool saysTheSame(QStringView stored, const QString &value)
{
    return stored.contains(u'\u0002') ? recordValue(stored) == value : stored == value;
}

// Rewrites every line of the key, or adds one after the entry's last line that is not blank (the blank
// lines that end a stored entry stay last).
void rewriteOrAddKey(QStringList &lines, QStringView key, const QString &value)
{
    if (rewriteHotlistKeyLines(lines, key, HotlistKeyIndent, value) > 0)
        return;
    qsizetype at = lines.size();
    while (at > 1 && trimmedHotlistLine(lines[at - 1]).isEmpty())
        --at;
    lines.insert(at, HotlistKeyIndent + key + encodeHotlistValue(value));
}

// The longest line of an entry, as the reader splits it.
qsizetype longestLine(QStringView entry)
{
    qsizetype longest = 0;
    forEachHotlistLine(entry, [&longest](QStringView line) { longest = std::max(longest, line.size()); });
    return longest;
}

// The size of text.toUtf8(), without making it: a surrogate pair takes 4 bytes, a lone surrogate the
// 1 byte of the "?" that stands for it.
qint64 utf8Size(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype length = text.size();
    qint64 size = length;
    bool surrogates = false;
    const auto count = [&](char16_t c) {
        size += (c >= 0x80) + (c >= 0x800);
        surrogates |= (c & 0xF800) == 0xD800;
    };
    // Most text is ASCII: four units at a time while they are.
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        quint64 four;
        std::memcpy(&four, units + i, sizeof four);
        if ((four & 0xFF80FF80FF80FF80ULL) == 0)
            continue;
        for (qsizetype j = i; j < i + 4; ++j)
            count(units[j]);
    }
    for (; i < length; ++i)
        count(units[i]);
    if (!surrogates)
        return size;
    // Each surrogate was counted as 3 bytes: a pair is 4, not 6, and a lone one 1.
    for (qsizetype k = 0; k < length; ++k) {
        if (!QChar::isSurrogate(units[k]))
            continue;
        size -= 2;
        if (QChar::isHighSurrogate(units[k]) && k + 1 < length && QChar::isLowSurrogate(units[k + 1]))
            ++k;
    }
    return size;
}

class HotlistWriter
{
public:
    explicit HotlistWriter(const OperaHotlistLimits &limits, const HotlistDocument *document = nullptr)
        : m_limits(limits)
        , m_document(document)
        , m_room(limits.entries)
    { }

    // Counts the bytes without keeping them.
    void countOnly() { m_counting = true; }
    // What the file has room for beyond the nodes it keeps whole, and where what does not fit is listed.
    StoreFileRoom &room() { return m_room; }

    void writeHeader(QStringView prologue)
    {
        // A file of another program may begin with anything: it keeps that, after a header Opera knows.
        if (!trimmedHotlistLine(prologue).startsWith(HeaderStart))
            append(HotlistHeader);
        append(prologue);
        m_room.limitBytes(m_limits.fileSize - utf8Size(m_out));
    }

    // Everything below `root`, depth first, a "-" after each folder's entries.
    void writeEntries(const BookmarkNode &root)
    {
        std::vector<OpenFolder> open { openFolder(root) };
        while (!open.empty()) {
            OpenFolder &top = open.back();
            writeOtherLines(top);
            if (top.next < top.folder->childCount()) {
                const BookmarkNode &child = *top.folder->child(top.next++);
                const QString entry = operaBlockToWrite(child.record);
                if (!admit(child, root, entry))
                    continue;
                append(entry);
                append(CrLf);
                if (child.record.IsCategory)
                    open.push_back(openFolder(child));
                continue;
            }
            if (open.size() > 1) {
                append(FolderEnd);
                append(CrLf);
            }
            open.pop_back();
        }
    }

    // What a counting writer counted: the file's size in bytes, once written in UTF-8.
    qint64 size() const { return m_size; }
    const QString &text() const { return m_out; }
    QByteArray bytes() const { return m_out.toUtf8(); }

private:
    struct OpenFolder
    {
        const BookmarkNode *folder;
        int next;
        const std::vector<OtherLines> *other;
        size_t nextOther;
    };

    void append(QStringView text)
    {
        if (m_counting)
            m_size += utf8Size(text);
        else
            m_out += text;
    }

    // Whether the node's entry goes into the file: one of the file's own always does; any other only with
    // lines the reader reads and within the room left, which keeps the folder end it needs as well.
    bool admit(const BookmarkNode &node, const BookmarkNode &root, QStringView entry)
    {
        if (m_room.isKept(node))
            return true;
        // No line of an entry is longer than the entry.
        if (entry.size() > m_limits.lineLength && longestLine(entry) > m_limits.lineLength) {
            m_room.leaveOut(
                node, root,
                QStringLiteral("a line of it would be longer than the %1 characters a hotlist line holds")
                    .arg(m_limits.lineLength));
            return false;
        }
        // Without a limit on the bytes there is no need to count them.
        const qint64 needed = !m_room.limitsBytes()
            ? 0
            : utf8Size(entry) + CrLf.size() + (node.record.IsCategory ? FolderEnd.size() + CrLf.size() : 0);
        switch (m_room.take(needed)) {
        case StoreFileRoom::Shortage::None:
            return true;
        case StoreFileRoom::Shortage::Entries:
            m_room.leaveOut(
                node, root,
                QStringLiteral("the hotlist would hold more than %1 entries").arg(m_limits.entries));
            return false;
        case StoreFileRoom::Shortage::Bytes:
            m_room.leaveOut(
                node, root,
                QStringLiteral("the hotlist would be larger than %1").arg(sizeInWords(m_limits.fileSize)));
            return false;
        }
        return false;
    }

    OpenFolder openFolder(const BookmarkNode &folder) const
    {
        const std::vector<OtherLines> *other = nullptr;
        if (m_document) {
            const auto it = m_document->otherLines.find(&folder);
            if (it != m_document->otherLines.end())
                other = &it->second;
        }
        return { &folder, 0, other, 0 };
    }

    // The kept lines that stood before the folder's next entry (all that are left after its last).
    void writeOtherLines(OpenFolder &folder)
    {
        if (!folder.other)
            return;
        while (folder.nextOther < folder.other->size()
               && (*folder.other)[folder.nextOther].row <= folder.next)
            append((*folder.other)[folder.nextOther++].text);
    }

    OperaHotlistLimits m_limits;
    const HotlistDocument *m_document;
    StoreFileRoom m_room;
    bool m_counting = false;
    qint64 m_size = 0;
    QString m_out;
};

} // namespace

QString parseOperaHotlist(QByteArrayView bytes, BookmarkNode &staging, qint32 browserCode,
                          const OperaHotlistLimits &limits)
{
    if (bytes.size() > limits.fileSize)
        return tooLargeReason(limits);
    return parseInto(decodeHotlistText(bytes), staging, browserCode, nullptr, limits);
}

QString readOperaHotlist(const QString &path, BookmarkNode &staging, qint32 browserCode,
                         const OperaHotlistLimits &limits)
{
    QByteArray bytes;
    if (QString error = readHotlistBytes(path, bytes, MissingFile::IsAFailure, limits); !error.isEmpty())
        return error;
    if (QString error = parseOperaHotlist(bytes, staging, browserCode, limits); !error.isEmpty())
        return QStringLiteral("The hotlist \"%1\" cannot be read. %2").arg(nativePath(path), error);
    return QString();
}

QString freshOperaBlock(const TBookmark &record)
{
    QString block = record.IsCategory ? FolderHeader.toString() : LinkHeader.toString();
    auto addKey = [&block](QStringView key, const QString &value) {
        block += CrLf + HotlistKeyIndent + key + encodeHotlistValue(value);
    };
    addKey(HotlistNameKey, record.name());
    if (!record.IsCategory)
        addKey(HotlistUrlKey, record.Link);
    addKey(HotlistDescriptionKey, record.Comment);
    return block;
}

QString operaBlockToWrite(const TBookmark &record)
{
    const bool isLink = !record.IsCategory;
    const std::optional<StoredEntry> stored = inspectBlock(record.OperaBlock, isLink);
    if (!stored)
        return freshOperaBlock(record);
    const bool nameHolds = saysTheSame(stored->name, record.name());
    const bool linkHolds = !isLink || saysTheSame(stored->link, record.Link);
    const bool descriptionHolds = saysTheSame(stored->description, record.Comment);
    if (nameHolds && linkHolds && descriptionHolds)
        return record.OperaBlock;

    // The record changed since the block was stored (a node renamed or edited while nothing rebuilt its
    // block): the record is what the user sees, so it wins; Opera's own keys stay.
    QStringList lines = splitHotlistLines(record.OperaBlock);
    if (!nameHolds)
        rewriteOrAddKey(lines, HotlistNameKey, record.name());
    if (!linkHolds)
        rewriteOrAddKey(lines, HotlistUrlKey, record.Link);
    if (!descriptionHolds)
        rewriteOrAddKey(lines, HotlistDescriptionKey, record.Comment);
    return joinHotlistLines(lines);
}

qsizetype fillMissingOperaBlocks(BookmarkNode &rootCategory)
{
    qsizetype changed = 0;
    for (BookmarkNode *node = rootCategory.firstChild(); node; node = node->nextInTreeOrder(&rootCategory)) {
        QString block = operaBlockToWrite(node->record);
        if (block != node->record.OperaBlock) {
            node->record.OperaBlock = std::move(block);
            ++changed;
        }
    }
    return changed;
}

QByteArray formatOperaHotlist(const BookmarkNode &rootCategory, LeftOutEntries *leftOut,
                              const OperaHotlistLimits &limits)
{
    HotlistWriter writer(limits);
    writer.room().reportLeftOut(leftOut);
    writer.writeHeader({});
    writer.writeEntries(rootCategory);
    return writer.bytes();
}

namespace {

qint64 nodeCount(const BookmarkNode &root)
{
    qint64 count = 0;
    for (const BookmarkNode *node = root.firstChild(); node; node = node->nextInTreeOrder(&root))
        ++count;
    return count;
}

} // namespace

QString mergeOperaHotlist(QByteArrayView present, const BookmarkNode &rootCategory, QByteArray &merged,
                          LeftOutEntries *leftOut, const OperaHotlistLimits &limits)
{
    if (present.size() > limits.fileSize)
        return tooLargeReason(limits);
    HotlistDocument document;
    BookmarkNode unused;
    if (QString error = parseInto(decodeHotlistText(present), unused, 0, &document, limits); !error.isEmpty())
        return error;

    // The tree's entries as the file would give them back once written, so they merge by the names a
    // later import compares.
    HotlistWriter treeWriter(limits);
    treeWriter.room().reportLeftOut(leftOut);
    treeWriter.writeEntries(rootCategory);
    BookmarkNode staging;
    if (QString error = parseInto(treeWriter.text(), staging, 0, nullptr, limits); !error.isEmpty())
        return error;

    // The file's own entries are all written again; the tree's get the room they leave. Counted only
    // when the file may come near its limit: written again, a byte of the file takes at most 4 (a
    // Windows-1252 character in UTF-8 and its line's CR), a character of the tree at most 3.
    NodeSet kept;
    qint64 room = StoreFileRoom::Unlimited;
    qint64 entryRoom = StoreFileRoom::Unlimited;
    constexpr qint64 headerRoom = 1024;
    if (4 * qint64(present.size()) + 3 * qint64(treeWriter.text().size()) + headerRoom > limits.fileSize
        || nodeCount(document.root) + nodeCount(staging) > limits.entries) {
        kept = nodesBelow(document.root);
        entryRoom = limits.entries - qint64(kept.size());
        HotlistWriter counter(limits, &document);
        counter.countOnly();
        counter.room().keepWhole(&kept, 0, 0);
        counter.writeHeader(document.prologue);
        counter.writeEntries(document.root);
        if (counter.size() > limits.fileSize)
            return QStringLiteral("Written again, its own entries would make it larger than %1.")
                .arg(sizeInWords(limits.fileSize));
        room = limits.fileSize - counter.size();
    }
    mergeInto(document.root, staging, OperaHotlistNameMatch);

    HotlistWriter writer(limits, &document);
    writer.room().keepWhole(&kept, room, entryRoom);
    writer.room().reportLeftOut(leftOut);
    writer.writeHeader(document.prologue);
    writer.writeEntries(document.root);
    merged = writer.bytes();
    return QString();
}

QString writeOperaHotlist(const BookmarkNode &rootCategory, const QString &path, ExportMode mode,
                          LeftOutEntries *leftOut, const OperaHotlistLimits &limits)
{
    QByteArray bytes;
    if (mode == ExportMode::Merge) {
        QByteArray present;
        if (QString error = readHotlistBytes(path, present, MissingFile::IsEmpty, limits); !error.isEmpty())
            return error;
        if (QString error = mergeOperaHotlist(present, rootCategory, bytes, leftOut, limits);
            !error.isEmpty())
            return QStringLiteral("The hotlist \"%1\" cannot be read, so it is left as it was. %2")
                .arg(nativePath(path), error);
    } else {
        bytes = formatOperaHotlist(rootCategory, leftOut, limits);
    }
    return BookmarkFile::writeToFile(bytes, path);
}

} // namespace vellumite
