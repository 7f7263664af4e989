/*
 * Tests the Opera hotlist reader, writer and merger against hand-made bytes, built trees and real
 * hotlist files. Helpers in the anonymous namespace flatten a BookmarkNode tree into short text
 * (describe, records, readerEntries), so that a whole parse can be checked in one comparison.
 * independentEntries reads a hotlist a second way, by regular expressions over the whole text, as
 * a check on the reader. Each slot builds its own staging or root node, and the file tests share
 * one temporary directory that lives as long as the test object. Read tests check records and each
 * entry's kept OperaBlock; write tests check exact bytes, round trips, merges, and that a failed
 * write leaves the former file alone.
 */
#include "exchange/core/operahotlist.h"
#include "main/core/linebreaks.h"
#include "tests/common/corpora.h"
#include "tests/common/filepermissions.h"
#include "tests/common/testfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

// Handed to every parse made through read(); recordsOfTheReader expects each link it reads to
// match makeBookmarkRecord called with this as its third argument.
constexpr qint32 BrowserCode = 17;
// Keeps the file size limit unchanged but caps lines at 4096, so limits_data can build lines that
// just fit and lines that are one over without huge buffers.
constexpr OperaHotlistLimits SmallLineLimits { MaxHotlistFileSize, 4096 };

// "[F a<http://a/> b<>]": category F holding bookmarks a and b with their links.
QString describe(const BookmarkNode &parent)
{
    QStringList parts;
    for (int row = 0; row < parent.childCount(); ++row) {
        const TBookmark &r = parent.child(row)->record;
        // A category becomes "[name children]"; trimmed() drops the space left by an empty folder,
        // so F with no children gives "[F" + "]" = "[F]".
        if (r.IsCategory)
            parts << QString(u'[' + r.CategoryName + u' ' + describe(*parent.child(row))).trimmed() + u']';
        else
            parts << r.Description + u'<' + r.Link + u'>';
    }
    // Siblings are joined by one space; a node without children gives an empty string, which is
    // what rows such as "empty file" expect.
    return parts.join(u' ');
}

QString read(const QByteArray &bytes, BookmarkNode &staging)
{
    // Uses the default limits, unlike limits(). An empty result means success. recordsOfTheReader
    // shows new entries land after any children staging already has.
    return parseOperaHotlist(bytes, staging, BrowserCode);
}

BookmarkNode *addCategory(BookmarkNode &parent, const QString &name)
{
    // appendChild takes ownership of the new node and returns a pointer to it, so callers can add
    // children or edit the record in place.
    return parent.appendChild(std::make_unique<BookmarkNode>(makeCategoryRecord(name)));
}

BookmarkNode *addBookmark(BookmarkNode &parent, const QString &name, const QString &link)
{
    return parent.appendChild(std::make_unique<BookmarkNode>(makeBookmarkRecord(name, link, 1)));
}

// Every record below `parent` in tree order.
QList<TBookmark> records(const BookmarkNode &parent)
{
    QList<TBookmark> list;
    // Passing &parent bounds the walk to parent's subtree; parent itself is not listed.
    for (const BookmarkNode *n = parent.firstChild(); n; n = n->nextInTreeOrder(&parent))
        list << n->record;
    return list;
}

QString corpus(const QString &name)
{
    // VELLUMITE_CORPORA is a string literal joined at compile time, so the result is a path inside
    // the corpora's opera folder.
    return QStringLiteral(VELLUMITE_CORPORA "/opera/") + name;
}

// Titles and links of a hotlist found another way than the reader's: by patterns over the whole text.
// Each entry is "<depth>F:<name>" or "<depth>L:<name>|<link>".
QStringList independentEntries(const QByteArray &bytes)
{
    // CR LF is replaced first so each such end becomes one LF and not two; then lone CRs become
    // LF, so the multiline ^ and $ anchors see every line end.
    const QString text = QString::fromUtf8(bytes).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    // Matches a line that holds only a header or a lone "-", spaces and tabs allowed. The
    // catch-all "#[A-Z]+" ends the previous entry's body at kinds such as #SEPERATOR, while "#top"
    // inside a URL value never matches, because the line must hold nothing else.
    static const QRegularExpression entryStart(u"^[ \\t]*(#FOLDER|#URL|#[A-Z]+|-)[ \\t]*$"_s,
                                               QRegularExpression::MultilineOption);
    QStringList entries;
    int depth = 0;
    auto it = entryStart.globalMatch(text);
    // All matches are gathered first so each entry's body can end where the next header line
    // starts.
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext())
        matches << it.next();
    for (qsizetype m = 0; m < matches.size(); ++m) {
        const QString kind = matches[m].captured(1);
        if (kind == u"-") {
            // qMax keeps surplus "-" lines from going below the top level, as the reader is
            // expected to do.
            depth = qMax(0, depth - 1);
            continue;
        }
        // The last entry's body runs to the end of the text.
        const qsizetype end = m + 1 < matches.size() ? matches[m + 1].capturedStart() : text.size();
        const QString body = text.mid(matches[m].capturedEnd(), end - matches[m].capturedEnd());
        // Returns the last match of "key=" in the body, so a repeated key yields its final value
        // and a missing one yields an empty string. The lazy group with \s*$ drops trailing
        // blanks, e.g. "NAME=F\t" gives "F".
        auto value = [&body](const QString &key) {
            QString found;
            auto values
                = QRegularExpression(u"^\\s*"_s + key + u"=(.*?)\\s*$"_s, QRegularExpression::MultilineOption)
                      .globalMatch(body);
            while (values.hasNext())
                found = values.next().captured(1);
            return found;
        };
        if (kind == u"#FOLDER") {
            entries << QString::number(depth) + u"F:" + value(u"NAME"_s);
            // Only folders deepen the level; other kinds add no entry and leave depth alone.
            ++depth;
        } else if (kind == u"#URL") {
            entries << QString::number(depth) + u"L:" + value(u"NAME"_s) + u'|' + value(u"URL"_s);
        }
    }
    return entries;
}

QStringList readerEntries(const BookmarkNode &staging)
{
    QStringList entries;
    for (const BookmarkNode *n = staging.firstChild(); n; n = n->nextInTreeOrder(&staging)) {
        const TBookmark &r = n->record;
        // Children of the staging node count as depth 1 here, so subtracting one lines top-level
        // entries up with independentEntries' depth 0.
        const QString depth = QString::number(n->depth() - 1);
        entries << (r.IsCategory ? QString(depth + u"F:" + r.CategoryName)
                                 : QString(depth + u"L:" + r.Description + u'|' + r.Link));
    }
    return entries;
}

} // namespace

class TestOperaHotlist : public QObject
{
    Q_OBJECT

private:
    // Shared by the file tests; QTemporaryDir removes it with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Besides the tree shape, checks that DESCRIPTION becomes the folder's Comment and that
    // OperaBlock keeps the entry's lines as read, tabs and the otherwise unused ID key included.
    // The file header line belongs to no block.
    void recordsOfTheReader()
    {
        BookmarkNode staging;
        addBookmark(staging, u"already"_s, u"http://a/"_s);
        QCOMPARE(read("Opera Hotlist version 2.0\r\n\r\n#FOLDER\r\n\tID=3\r\n\tNAME=Work\r\n"
                      "\tDESCRIPTION=Jobs\r\n\r\n#URL\r\n\tNAME=Qt\r\n\tURL=https://qt.io/\r\n-\r\n",
                      staging),
                 QString());
        QCOMPARE(describe(staging), u"already<http://a/> [Work Qt<https://qt.io/>]"_s);

        // Index 1, because the bookmark added before the parse stays first.
        const TBookmark &folder = staging.child(1)->record;
        TBookmark expectedFolder = makeCategoryRecord(u"Work"_s);
        expectedFolder.Comment = u"Jobs"_s;
        expectedFolder.ImportSource = FromOpera;
        // Ends in CR LF because an empty line follows the folder's keys; the link's block below
        // ends without one, since "-" follows it directly.
        expectedFolder.OperaBlock = u"#FOLDER\r\n\tID=3\r\n\tNAME=Work\r\n\tDESCRIPTION=Jobs\r\n"_s;
        QCOMPARE(folder, expectedFolder);

        TBookmark expectedLink = makeBookmarkRecord(u"Qt"_s, u"https://qt.io/"_s, BrowserCode);
        expectedLink.ImportSource = FromOpera;
        expectedLink.OperaBlock = u"#URL\r\n\tNAME=Qt\r\n\tURL=https://qt.io/"_s;
        QCOMPARE(staging.child(1)->child(0)->record, expectedLink);
    }

    // Every row expects the parse to succeed; even a file that is no hotlist only yields no
    // entries.
    void hostileAndOddInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("CR line ends")
            << QByteArray("#FOLDER\rNAME=F\r#URL\rNAME=a\rURL=u\r-\r") << u"[F a<u>]"_s;
        QTest::newRow("mixed line ends")
            << QByteArray("#FOLDER\r\nNAME=F\n#URL\rNAME=a\r\nURL=u\n-") << u"[F a<u>]"_s;
        QTest::newRow("anchor in a link is not an entry")
            << QByteArray("#URL\n\tURL=http://x/#top\n\tNAME=a\n") << u"a<http://x/#top>"_s;
        // Each entry starts with empty fields, so the second link shows as "<2>" and not "a<2>".
        QTest::newRow("no NAME line: empty name, not the previous one")
            << QByteArray("#URL\nNAME=a\nURL=1\n#URL\nURL=2\n") << u"a<1> <2>"_s;
        QTest::newRow("no URL line: empty link") << QByteArray("#URL\nNAME=a\n") << u"a<>"_s;
        QTest::newRow("repeated key: the last holds")
            << QByteArray("#URL\nNAME=a\nNAME=b\nURL=1\nURL=2\n") << u"b<2>"_s;
        QTest::newRow("URL key in a folder is no link") << QByteArray("#FOLDER\nNAME=F\nURL=x\n") << u"[F]"_s;
        // Both leading "-" and the second "-" after F are ignored, so a stays at the top level.
        QTest::newRow("surplus folder ends stay at the top")
            << QByteArray("-\n-\n#FOLDER\nNAME=F\n-\n-\n#URL\nNAME=a\n") << u"[F] a<>"_s;
        QTest::newRow("unclosed folders end with the file")
            << QByteArray("#FOLDER\nNAME=F\n#FOLDER\nNAME=G\n#URL\nNAME=a\n") << u"[F [G a<>]]"_s;
        QTest::newRow("entries of other kinds are skipped")
            << QByteArray("#URL\nNAME=a\n#SEPERATOR\nNAME=sep\n#NOTE\nNAME=n\nURL=x\n#URL\nNAME=b\n")
            << u"a<> b<>"_s;
        QTest::newRow("indented headers and keys")
            << QByteArray("  #FOLDER \n\t\tNAME=F\t\n   -  \n") << u"[F]"_s;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF#URL\nNAME=a\n") << u"a<>"_s;
        QTest::newRow("4-byte UTF-8 kept whole")
            << QByteArray("#URL\nNAME=\xF0\x9F\x98\x80 \xE6\x97\xA5\nURL=http://\xC3\xA9/\n")
            << u"\U0001F600 \u65E5<http://\u00E9/>"_s;
        // Bytes that are not valid UTF-8 fall back to Windows-1252 for the line: 0xE9 gives é and
        // 0x80 gives €.
        QTest::newRow("Latin-1 line read as Windows-1252")
            << QByteArray("#URL\nNAME=Caf\xE9 \x80\nURL=http://x/\xE9\n")
            << u"Caf\u00E9 \u20AC<http://x/\u00E9>"_s;
        // The fallback is chosen per line: C3 A9 decodes as UTF-8, while the lone E9 on the next
        // line goes through Windows-1252, and both give é.
        QTest::newRow("one bad line leaves the UTF-8 lines alone")
            << QByteArray("#URL\nNAME=\xC3\xA9\n#URL\nNAME=\xE9\n") << u"\u00E9<> \u00E9<>"_s;
        // A cut-off C3 gives Ã, and the overlong C0 AF gives À followed by ¯.
        QTest::newRow("cut-off and overlong sequences")
            << QByteArray("#URL\nNAME=a\xC3\n#URL\nNAME=\xC0\xAF\n") << u"a\u00C3<> \u00C0\u00AF<>"_s;
        // The explicit size 14 keeps the bytes after the NUL, which would otherwise end the
        // literal; the NUL stays in the name.
        QTest::newRow("NUL bytes") << QByteArray("#URL\nNAME=a\0b\n", 14) << u"a\u0000b<>"_s;
        QTest::newRow("not a hotlist") << QByteArray("<html>\n<body>\n") << QString();
    }

    void hostileAndOddInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        BookmarkNode staging;
        QCOMPARE(read(bytes, staging), QString());
        QCOMPARE(describe(staging), expected);
    }

    // An entry's block holds its lines joined by CR LF, whatever ended them in the file, the empty line
    // after an entry included.
    void blocksJoinTheirLinesWithCrLf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("block");
        QTest::newRow("CR LF") << QByteArray("#URL\r\n\tNAME=a\r\n\tURL=u\r\n\r\n-\r\n")
                               << u"#URL\r\n\tNAME=a\r\n\tURL=u\r\n"_s;
        // The empty line after URL=u adds the trailing CR LF; the second #URL starts a new entry.
        QTest::newRow("LF, CR and CR LF mixed")
            << QByteArray("#URL\n\tNAME=a\r\tURL=u\r\n\n#URL\r\n") << u"#URL\r\n\tNAME=a\r\n\tURL=u\r\n"_s;
        QTest::newRow("CR LF but the last line")
            << QByteArray("#URL\r\n\tNAME=a\n\tURL=u") << u"#URL\r\n\tNAME=a\r\n\tURL=u"_s;
        QTest::newRow("no line break at the end")
            << QByteArray("#URL\r\n\tNAME=a\r\n\tURL=u") << u"#URL\r\n\tNAME=a\r\n\tURL=u"_s;
        // A line end at the very end of the file makes no empty line, so the block is the header
        // alone.
        QTest::newRow("header alone") << QByteArray("#URL\r\n") << u"#URL"_s;
    }
    void blocksJoinTheirLinesWithCrLf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, block);
        BookmarkNode staging;
        QCOMPARE(read(bytes, staging), QString());
        QVERIFY(staging.childCount() >= 1);
        QCOMPARE(staging.child(0)->record.OperaBlock, block);
    }

    void encodedLineBreaksBecomeRecordLineBreaks()
    {
        BookmarkNode staging;
        // Two 0x02 bytes in a value stand for one line break; storedBlockWrittenUnchanged shows
        // the reverse when writing.
        QCOMPARE(read("#URL\nNAME=a\nDESCRIPTION=one\x02\x02two\n", staging), QString());
        QCOMPARE(staging.child(0)->record.Comment, u"one\r\ntwo"_s);
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const QByteArray folder = "#FOLDER\nNAME=f\n";
        // Each folder is closed right away, so 10000 folders never go past depth 1.
        QTest::newRow("deep but closed again") << QByteArray(folder + "-\n").repeated(10000) << true;
        // At a line length small enough to build; the pairing with the writer is tested at every limit.
        QTest::newRow("longest line accepted")
            << QByteArray("#URL\nNAME=") + QByteArray(SmallLineLimits.lineLength - 5, 'x') << true;
        // "NAME=" is 5 characters, so lineLength - 5 x's make a line of exactly 4096 and are
        // accepted, while lineLength - 4 make 4097 and are refused.
        QTest::newRow("longer line refused")
            << QByteArray("#URL\nNAME=") + QByteArray(SmallLineLimits.lineLength - 4, 'x') << false;
    }

    void limits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        BookmarkNode staging;
        // A child added beforehand shows that a refused file leaves staging as it was.
        addBookmark(staging, u"kept"_s, QString());
        const QString error = parseOperaHotlist(bytes, staging, BrowserCode, SmallLineLimits);
        QCOMPARE(error.isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(describe(staging), u"kept<>"_s); // a refused file adds nothing
    }

    void fileFailures()
    {
        QVERIFY(m_dir.isValid());
        BookmarkNode staging;
        // A missing file gives an error starting "Cannot open file" and adds nothing to staging.
        QVERIFY(readOperaHotlist(path(u"missing.adr"_s), staging, 0).startsWith(u"Cannot open file"_s));
        QCOMPARE(staging.childCount(), 0);
    }

    // The smallest export, byte for byte: header, an empty line, CR LF everywhere, no byte-order mark.
    void freshExportBytes()
    {
        // Fresh blocks use an eight-space indent and an empty DESCRIPTION, no blank lines come
        // between entries, and the folder's "-" follows its contents.
        BookmarkNode root(makeRootRecord());
        BookmarkNode *folder = addCategory(root, u"Tools"_s);
        addBookmark(*folder, u"Search"_s, u"http://s/"_s);
        QCOMPARE(formatOperaHotlist(root),
                 QByteArray("Opera Hotlist version 2.0\r\nOptions: encoding = utf8, version=3\r\n\r\n"
                            "#FOLDER\r\n        NAME=Tools\r\n        DESCRIPTION=\r\n"
                            "#URL\r\n        NAME=Search\r\n        URL=http://s/\r\n        DESCRIPTION=\r\n"
                            "-\r\n"));
    }

    // Names, links and comments survive an export and a read whole: other scripts, line breaks that try
    // to start entries of their own, a stale block of a renamed node.
    void roundTrip()
    {
        BookmarkNode root(makeRootRecord());
        BookmarkNode *folder = addCategory(root, u"F\u00FCr \U0001F600"_s);
        // Line breaks in values must not let the "-" and "#URL" text become entries of their own;
        // the count comparison below would catch any extra or lost record.
        folder->record.Comment = u"line one\r\n-\r\n#URL\r\nNAME=injected"_s;
        BookmarkNode *link
            = addBookmark(*folder, u"\u041a\u0438\u043d\u043e\r\n-"_s, u"http://x/\n#FOLDER"_s);
        link->record.Comment = u"a\nb"_s;
        BookmarkNode *renamed = addBookmark(root, u"New name"_s, u"http://new/"_s);
        renamed->record.OperaBlock = u"#URL\r\n\tID=9\r\n\tNAME=Old name\r\n\tURL=http://old/\r\n"_s;
        BookmarkNode *corrupt = addCategory(root, u"Corrupt"_s);
        // The kinds and count compared below must still match, so this stale link block cannot
        // close folders or turn the category into a link in the output.
        corrupt->record.OperaBlock = u"#URL\r\nNAME=Corrupt\r\n-\r\n-"_s; // a link's block, closing folders

        BookmarkNode back;
        QCOMPARE(read(formatOperaHotlist(root), back), QString());
        // Tree order is folder, its link, renamed, corrupt, so index 2 below is the renamed node.
        const QList<TBookmark> written = records(root);
        const QList<TBookmark> readBack = records(back);
        QCOMPARE(readBack.size(), written.size());
        for (qsizetype i = 0; i < written.size(); ++i) {
            QCOMPARE(readBack[i].IsCategory, written[i].IsCategory);
            QCOMPARE(readBack[i].name(), written[i].name());
            // Links and comments come back with CR LF breaks, e.g. a comment "a\nb" reads back as
            // "a\r\nb", so the written side is converted before comparing.
            QCOMPARE(readBack[i].Link, withCrLfLineBreaks(written[i].Link));
            QCOMPARE(readBack[i].Comment, withCrLfLineBreaks(written[i].Comment));
        }
        // The renamed node keeps Opera's keys and its line layout; only the changed lines follow it.
        QCOMPARE(readBack[2].OperaBlock,
                 u"#URL\r\n\tID=9\r\n        NAME=New name\r\n        URL=http://new/\r\n"_s);
    }

    void storedBlockWrittenUnchanged()
    {
        TBookmark record = makeBookmarkRecord(u"a"_s, u"http://a/"_s, 1);
        record.Comment = u"x\r\ny"_s;
        record.OperaBlock
            = u"  #URL\r\n\tID=5\r\n\tNAME=a\r\n\tURL=http://a/\r\n\tDESCRIPTION=x\u0002\u0002y\r\n\tVISITED=1\r\n"_s;
        // A stored block is returned as it is, leading blanks and extra keys such as VISITED
        // included. Once cleared, a fresh block is built in which the comment's CR LF becomes two
        // 0x02 characters and no line end follows the last key.
        QCOMPARE(operaBlockToWrite(record), record.OperaBlock);
        record.OperaBlock.clear();
        QCOMPARE(operaBlockToWrite(record), freshOperaBlock(record));
        QCOMPARE(freshOperaBlock(record),
                 u"#URL\r\n        NAME=a\r\n        URL=http://a/\r\n        DESCRIPTION=x\u0002\u0002y"_s);
    }

    void fillMissingBlocks()
    {
        BookmarkNode root(makeRootRecord());
        BookmarkNode *folder = addCategory(root, u"F"_s);
        addBookmark(*folder, u"a"_s, u"http://a/"_s);
        BookmarkNode *opera = addBookmark(root, u"b"_s, u"http://b/"_s);
        opera->record.OperaBlock = u"#URL\r\n\tNAME=b\r\n\tURL=http://b/"_s;
        // Two nodes had no block, F and a; b already had one and the root is not counted.
        QCOMPARE(fillMissingOperaBlocks(root), 2);
        QCOMPARE(root.record.OperaBlock, QString()); // the root is never written
        for (const TBookmark &r : records(root))
            QCOMPARE(r.OperaBlock, operaBlockToWrite(r));
        QCOMPARE(opera->record.OperaBlock, u"#URL\r\n\tNAME=b\r\n\tURL=http://b/"_s);
        // A second call finds every block filled and returns 0.
        QCOMPARE(fillMissingOperaBlocks(root), 0);
    }

    // A merging export keeps the file whole: its header, its order, its blocks, its separators and
    // twice-named entries; the tree's entries it lacks follow at each level.
    void mergeKeepsTheFile()
    {
        // LF line ends, a version 21 header, a separator and a link named a twice inside Shared.
        const QByteArray present = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=21\n\n"
                                   "#FOLDER\n\tNAME=Shared\n\tUNIQUEID=1\n\n"
                                   "#URL\n\tNAME=a\n\tURL=http://file-a/\n\n"
                                   "#SEPERATOR\n\tUNIQUEID=2\n\n"
                                   "#URL\n\tNAME=a\n\tURL=http://file-a2/\n\n"
                                   "-\n\n"
                                   "#URL\n\tNAME=top\n\tURL=http://top/\n";
        BookmarkNode root(makeRootRecord());
        BookmarkNode *shared = addCategory(root, u"Shared"_s);
        addBookmark(*shared, u"a"_s, u"http://tree-a/"_s);
        addBookmark(*shared, u"b"_s, u"http://tree-b/"_s);
        addCategory(root, u"shared"_s);
        addBookmark(root, u"top"_s, u"http://tree-top/"_s);

        QByteArray merged;
        QCOMPARE(mergeOperaHotlist(present, root, merged), QString());
        // The file's lines come out in order with CR LF ends. The tree's a and top are already in
        // the file and add nothing, and the file's links stay. b, missing from Shared, is appended
        // before Shared's "-". Lower-case "shared" differs from "Shared", so it becomes a new
        // folder at the end of the top level.
        QCOMPARE(merged,
                 QByteArray("Opera Hotlist version 2.0\r\nOptions: encoding = utf8, version=21\r\n\r\n"
                            "#FOLDER\r\n\tNAME=Shared\r\n\tUNIQUEID=1\r\n\r\n"
                            "#URL\r\n\tNAME=a\r\n\tURL=http://file-a/\r\n\r\n"
                            "#SEPERATOR\r\n\tUNIQUEID=2\r\n\r\n"
                            "#URL\r\n\tNAME=a\r\n\tURL=http://file-a2/\r\n\r\n"
                            "#URL\r\n        NAME=b\r\n        URL=http://tree-b/\r\n        DESCRIPTION=\r\n"
                            "-\r\n\r\n"
                            "#URL\r\n\tNAME=top\r\n\tURL=http://top/\r\n"
                            "#FOLDER\r\n        NAME=shared\r\n        DESCRIPTION=\r\n-\r\n"));

        // Merging the same tree again adds nothing more.
        QByteArray again;
        QCOMPARE(mergeOperaHotlist(merged, root, again), QString());
        QCOMPARE(again, merged);
    }

    void exportModesOnDisk()
    {
        const QString file = path(u"modes.adr"_s);
        const QByteArray present = "#URL\nNAME=old\nURL=http://old/\n";
        BookmarkNode root(makeRootRecord());
        addBookmark(root, u"new"_s, u"http://new/"_s);

        QVERIFY(testfiles::writeFile(file, present));
        // Merge keeps the file's entry first and appends the tree's new one; Replace, below,
        // writes exactly what formatOperaHotlist gives.
        QCOMPARE(writeOperaHotlist(root, file, ExportMode::Merge), QString());
        BookmarkNode merged;
        QCOMPARE(readOperaHotlist(file, merged, 0), QString());
        QCOMPARE(describe(merged), u"old<http://old/> new<http://new/>"_s);

        QCOMPARE(writeOperaHotlist(root, file, ExportMode::Replace), QString());
        QCOMPARE(testfiles::readFile(file), formatOperaHotlist(root));

        // A merge into a file that is not there yet writes the tree alone.
        const QString fresh = path(u"fresh.adr"_s);
        QCOMPARE(writeOperaHotlist(root, fresh, ExportMode::Merge), QString());
        QCOMPARE(testfiles::readFile(fresh), formatOperaHotlist(root));
    }

    // A write or a merge that fails leaves the former file as it was.
    void failedExportKeepsTheFile()
    {
        BookmarkNode root(makeRootRecord());
        addBookmark(root, u"new"_s, u"http://new/"_s);

        const QString tooDeep = path(u"deep.adr"_s);
        // One more nested, unclosed folder than MaxStoreLevels allows makes the merge fail and
        // must leave these bytes untouched.
        const QByteArray deep = QByteArray("#FOLDER\nNAME=f\n").repeated(MaxStoreLevels + 1);
        QVERIFY(testfiles::writeFile(tooDeep, deep));
        QVERIFY(writeOperaHotlist(root, tooDeep, ExportMode::Merge).contains(u"left as it was"_s));
        QCOMPARE(testfiles::readFile(tooDeep), deep);

        // The parent folder does not exist, so creating the file fails.
        QVERIFY(writeOperaHotlist(root, path(u"no/such/folder.adr"_s), ExportMode::Replace)
                    .startsWith(u"Cannot create file"_s));
    }

    void realHotlists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("folders");
        QTest::addColumn<int>("links");
        // Each row gives the folders and links the reader must find in that corpus file.
        QTest::newRow("opera6.adr") << u"opera6.adr"_s << 2 << 9;
        QTest::newRow("rt75463.adr") << u"rt75463.adr"_s << 0 << 1;
        QTest::newRow("opera-1150.adr") << u"opera-1150.adr"_s << 2 << 19;
        QTest::newRow("opera-1150-unix.adr") << u"opera-1150-unix.adr"_s << 2 << 19;
    }

    void realHotlists()
    {
        QFETCH(QString, file);
        QFETCH(int, folders);
        QFETCH(int, links);
        // Skips the row when the corpora are not available, before any file is read.
        VELLUMITE_SKIP_WITHOUT_CORPORA();
        const QByteArray bytes = testfiles::readFile(corpus(file));
        QVERIFY2(!bytes.isEmpty(), qPrintable(corpus(file)));

        BookmarkNode staging;
        QCOMPARE(readOperaHotlist(corpus(file), staging, BrowserCode), QString());
        // The reader's titles, links and depths must match the regular-expression reading entry
        // for entry.
        QCOMPARE(readerEntries(staging), independentEntries(bytes));
        int foldersRead = 0;
        int linksRead = 0;
        for (const TBookmark &r : records(staging))
            ++(r.IsCategory ? foldersRead : linksRead);
        QCOMPARE(foldersRead, folders);
        QCOMPARE(linksRead, links);

        // Written back, the file reads as the same records; merged with nothing, it stays the same file
        // (with CR LF line ends, and unclosed folders closed).
        BookmarkNode root(makeRootRecord());
        // The staged entries move under a root record so the tree can be written as a whole.
        root.appendChildren(staging.takeAllChildren());
        BookmarkNode again;
        QCOMPARE(read(formatOperaHotlist(root), again), QString());
        QCOMPARE(records(again), records(root));

        QByteArray merged;
        QCOMPARE(mergeOperaHotlist(bytes, BookmarkNode(makeRootRecord()), merged), QString());
        QByteArray expected = bytes;
        // CR LF first becomes LF, then every LF becomes CR LF, so both line-end styles end up as
        // CR LF without doubling.
        expected.replace("\r\n", "\n").replace("\n", "\r\n");
        QVERIFY(merged.startsWith(expected));
        // Whatever follows the original text may only be "-\r\n" lines that close folders left
        // open.
        QVERIFY(QByteArray(merged.sliced(expected.size())).replace("-\r\n", "").isEmpty());
    }

    void crLfAndLfHotlistsGiveOneTree()
    {
        BookmarkNode windows;
        BookmarkNode unix;
        VELLUMITE_SKIP_WITHOUT_CORPORA();
        QCOMPARE(readOperaHotlist(corpus(u"opera-1150.adr"_s), windows, 0), QString());
        QCOMPARE(readOperaHotlist(corpus(u"opera-1150-unix.adr"_s), unix, 0), QString());
        // The same hotlist with CR LF and with LF line ends must give equal records, OperaBlocks
        // included, since blocks are joined with CR LF either way.
        QCOMPARE(records(unix), records(windows));
        QCOMPARE(describe(unix), describe(windows));
    }
};

// Runs the slots without a GUI application; the moc include is needed because Q_OBJECT is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestOperaHotlist)
#include "tst_operahotlist.moc"
