#include "exchange/core/exchangestores.h"
#include "exchange/core/favoritesfolder.h"
#include "exchange/core/netscapebookmarkfile.h"
#include "exchange/core/operahotlist.h"
#include "main/core/browserdetection.h"
#include "main/core/operalines.h"
#include "tests/common/testfiles.h"
#include "tests/common/treetext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace vellumite;
using namespace vellumite::treetext;
using namespace Qt::StringLiterals;

// What a writer of ours writes, its reader reads: at the sizes the program's own bookmark file reaches
// through each store as the exchange runs it, and at every limit, where the writer must use the room the
// reader allows and leave out (and name) only what would not fit.
namespace {

constexpr qint32 TestBrowserCode = 3;

// Every entry below `parent` in tree order, one a line: its categories' names, its own name and, for a
// bookmark, its link. Lists the same entries whatever a store does to records beyond that.
QStringList entries(const BookmarkNode &parent, const QString &prefix = QString())
{
    QStringList list;
    for (int row = 0; row < parent.childCount(); ++row) {
        const BookmarkNode &child = *parent.child(row);
        const QString name = prefix + child.record.name();
        if (child.record.IsCategory) {
            list << name + u" >"_s;
            list += entries(child, name + u" > "_s);
        } else {
            list << name + u" = "_s + child.record.Link;
        }
    }
    return list;
}

// The entries of `tree` without those named in `leftOut` (bookmarks only in these trees).
QStringList entriesWithout(const BookmarkNode &tree, const LeftOutEntries &leftOut)
{
    QStringList list = entries(tree);
    for (const LeftOutEntry &entry : leftOut)
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [&](const QString &line) { return line.startsWith(entry.name + u" = "_s); }),
            list.end());
    return list;
}

// A folder store lists its entries by name: compared as sets there.
QStringList inStoreOrder(QStringList list, bool sorted)
{
    if (sorted)
        list.sort();
    return list;
}

QString dataLink(qsizetype length)
{
    const QString start = u"data:text/plain;base64,"_s;
    return start + QString(length - start.size(), u'A');
}

// ---- The real stores at the sizes of the program's own files --------------------------------------------

enum class Tree { LongDataLink, SeventyMegabytes, DeepestTree };

std::unique_ptr<BookmarkNode> makeTree(Tree kind)
{
    auto root = std::make_unique<BookmarkNode>(makeRootRecord());
    switch (kind) {
    case Tree::LongDataLink: {
        // A picture kept as a link: 1,048,599 characters, beside ordinary entries before and after it.
        BookmarkNode *folder = addCategory(*root, u"Pictures"_s);
        for (int i = 0; i < 23; ++i)
            addBookmark(*folder, u"before %1"_s.arg(i), u"https://example.com/%1"_s.arg(i));
        addBookmark(*folder, u"Photo"_s, dataLink(1048599));
        for (int i = 0; i < 23; ++i)
            addBookmark(*root, u"after %1"_s.arg(i), u"https://example.org/%1"_s.arg(i));
        break;
    }
    case Tree::SeventyMegabytes:
        for (int i = 0; i < 70; ++i)
            addBookmark(*root, u"large %1"_s.arg(i), dataLink(1000000));
        break;
    case Tree::DeepestTree: {
        // As deep as the program's tree goes: a link in the deepest folder that may hold one, and an
        // empty folder beside it one level deeper still.
        BookmarkNode *folder = root.get();
        for (int level = 1; level < MaxStoreLevels; ++level)
            folder = addCategory(*folder, u"level %1"_s.arg(level));
        addBookmark(*folder, u"deepest"_s, u"https://deep.example/"_s);
        addCategory(*folder, u"empty"_s);
        break;
    }
    }
    return root;
}

// ---- Every writer against its reader over limits the test sets -------------------------------------------

struct Limits
{
    OperaHotlistLimits hotlist;
    NetscapeBookmarkFileLimits bookmarkFile;
    FavoritesFolderLimits favorites;
};

// One store's writer and reader, over a file or folder in `place`.
struct StoreFunctions
{
    // "" or the failure; the entries left out go to `leftOut`.
    std::function<QString(const BookmarkNode &, const QString &, ExportMode, LeftOutEntries &,
                          const Limits &)>
        write;
    std::function<QString(const QString &, BookmarkNode &, const Limits &)> read;
    bool isFolder = false;
};

StoreFunctions hotlistFunctions()
{
    return { [](const BookmarkNode &root, const QString &path, ExportMode mode, LeftOutEntries &leftOut,
                const Limits &limits) {
                return writeOperaHotlist(root, path, mode, &leftOut, limits.hotlist);
            },
             [](const QString &path, BookmarkNode &staging, const Limits &limits) {
                 return readOperaHotlist(path, staging, TestBrowserCode, limits.hotlist);
             } };
}

StoreFunctions bookmarkFileFunctions()
{
    return { [](const BookmarkNode &root, const QString &path, ExportMode mode, LeftOutEntries &leftOut,
                const Limits &limits) {
                return writeNetscapeBookmarkFile(root, path, mode, &leftOut, limits.bookmarkFile);
            },
             [](const QString &path, BookmarkNode &staging, const Limits &limits) {
                 return readNetscapeBookmarkFile(path, staging, TestBrowserCode, limits.bookmarkFile);
             } };
}

StoreFunctions favoritesFunctions()
{
    return { [](const BookmarkNode &root, const QString &path, ExportMode mode, LeftOutEntries &leftOut,
                const Limits &limits) {
                FavoritesWriteReport report;
                const QString error = writeFavoritesFolder(root, path, mode, report, limits.favorites);
                leftOut = report.leftOut;
                return error;
            },
             [](const QString &path, BookmarkNode &staging, const Limits &limits) {
                 return readFavoritesFolder(path, staging, TestBrowserCode, limits.favorites);
             },
             true };
}

// What a limit row measures of the written store once the big entry just fits: the file's size, its
// longest line, or the size of the big entry's shortcut file.
enum class Measure { FileSize, LongestLine, ShortcutFileSize };

QStringList inStoreOrder(const QStringList &list, const StoreFunctions &functions)
{
    return inStoreOrder(list, functions.isFolder);
}

qint64 longestLine(const QByteArray &bytes)
{
    qint64 longest = 0;
    forEachHotlistLine(QString::fromUtf8(bytes),
                       [&](QStringView line) { longest = std::max(longest, line.size()); });
    return longest;
}

} // namespace

class TestStoreLimits : public QObject
{
    Q_OBJECT

private slots:
    void storesReadWhatTheyWrite_data()
    {
        QTest::addColumn<StoreFormat>("format");
        QTest::addColumn<Tree>("tree");
        const std::pair<const char *, StoreFormat> stores[] = {
            { "hotlist", StoreFormat::OperaHotlist },
            { "bookmark file", StoreFormat::NetscapeBookmarkFile },
            { "Favorites", StoreFormat::FavoritesFolder },
        };
        for (const auto &[name, format] : stores) {
            QTest::addRow("%s, a data link of 1,048,599 characters", name) << format << Tree::LongDataLink;
            QTest::addRow("%s, 70 links of 1,000,000 characters", name) << format << Tree::SeventyMegabytes;
            QTest::addRow("%s, the deepest tree", name) << format << Tree::DeepestTree;
        }
    }

    // Through the stores as the exchange run makes them, with their own limits.
    void storesReadWhatTheyWrite()
    {
        QFETCH(StoreFormat, format);
        QFETCH(Tree, tree);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        BrowserPaths paths;
        paths.ExplorerFavoritesPath = dir.filePath(u"Favorites"_s);
        paths.PathFavFirefox = dir.filePath(u"bookmarks.html"_s);
        paths.OperaFavPath = dir.filePath(u"opera6.adr"_s);
        QVERIFY(QDir().mkpath(paths.ExplorerFavoritesPath));
        const std::unique_ptr<BookmarkNode> root = makeTree(tree);
        const std::unique_ptr<ExchangeStore> store = makeExchangeStore(format, paths);

        const StepResult written = store->write(*root, ExportMode::Replace);
        QCOMPARE(written.text, QString());
        QVERIFY(written.outcome == StepResult::Outcome::Done);
        BookmarkNode staging;
        const StepResult read = store->read(staging, TestBrowserCode);
        QCOMPARE(read.text, QString());
        const bool sorted = format == StoreFormat::FavoritesFolder;
        QVERIFY(inStoreOrder(entries(staging), sorted) == inStoreOrder(entries(*root), sorted));
        // A second export into what the first wrote reads back the same (the merging one of every store
        // that merges).
        QVERIFY(store->write(*root, exportModeFor(format, true)).outcome == StepResult::Outcome::Done);
        BookmarkNode again;
        QCOMPARE(store->read(again, TestBrowserCode).text, QString());
        QVERIFY(inStoreOrder(entries(again), sorted) == inStoreOrder(entries(*root), sorted));
        if (format == StoreFormat::FavoritesFolder)
            ClearFolder(paths.ExplorerFavoritesPath); // deeper than QTemporaryDir removes
    }

    void writersStayWithinTheirReaders_data()
    {
        QTest::addColumn<int>("store");
        QTest::addColumn<ExportMode>("mode");
        QTest::addColumn<QByteArray>("present");
        QTest::addColumn<Measure>("measure");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The big link's length runs from `from` to `to`; the limit falls between.
        QTest::newRow("hotlist line") << 0 << ExportMode::Replace << QByteArray() << Measure::LongestLine
                                      << qint64(1024) << 990 << 1030;
        QTest::newRow("hotlist file")
            << 0 << ExportMode::Replace << QByteArray() << Measure::FileSize << qint64(4096) << 3660 << 3900;
        QTest::newRow("hotlist file, merged into entries of its own")
            << 0 << ExportMode::Merge
            << QByteArray("Opera Hotlist version 2.0\n\n#URL\n\tNAME=kept\n\tURL=http://kept/\n"
                          "#FOLDER\n\tNAME=Old\n#URL\n\tNAME=inside\n\tURL=http://inside/\n-\n")
            << Measure::FileSize << qint64(4096) << 3600 << 3840;
        QTest::newRow("bookmark file")
            << 1 << ExportMode::Replace << QByteArray() << Measure::FileSize << qint64(4096) << 3560 << 3800;
        QTest::newRow("bookmark file, merged into entries of its own")
            << 1 << ExportMode::Merge
            << QByteArray(
                   "<DL><p>\n<DT><A HREF=\"http://kept/\" ADD_DATE=\"1\">kept</A>\n"
                   "<DT><H3>Old</H3>\n<DL><p>\n<DT><A HREF=\"http://inside/\">inside</A>\n</DL><p>\n</DL>\n")
            << Measure::FileSize << qint64(4096) << 3430 << 3670;
        QTest::newRow("Favorites shortcut file") << 2 << ExportMode::Replace << QByteArray()
                                                 << Measure::ShortcutFileSize << qint64(512) << 330 << 420;
    }

    void writersStayWithinTheirReaders()
    {
        QFETCH(int, store);
        QFETCH(ExportMode, mode);
        QFETCH(QByteArray, present);
        QFETCH(Measure, measure);
        QFETCH(qint64, limit);
        QFETCH(int, from);
        QFETCH(int, to);
        const StoreFunctions functions
            = std::array { hotlistFunctions(), bookmarkFileFunctions(), favoritesFunctions() }[size_t(store)];
        Limits limits;
        limits.hotlist = { 1 << 20, 1 << 20 };
        limits.bookmarkFile = { 1 << 20 };
        limits.favorites = { 1 << 20 };
        if (measure == Measure::LongestLine)
            limits.hotlist.lineLength = limit;
        else
            limits.hotlist.fileSize = limits.bookmarkFile.fileSize = limits.favorites.shortcutFileSize
                = limit;

        // What the store held before, as its reader gives it.
        QStringList held;
        if (!present.isEmpty()) {
            QTemporaryDir dir;
            const QString path = dir.filePath(u"present"_s);
            QVERIFY(testfiles::writeFile(path, present));
            BookmarkNode before;
            QCOMPARE(functions.read(path, before, limits), QString());
            held = entries(before);
            QVERIFY(!held.isEmpty());
        }

        int lastFitting = -1;
        qint64 measuredAtLastFitting = -1;
        bool leftOutSeen = false;
        for (int length = from; length <= to; ++length) {
            QTemporaryDir dir;
            const QString path = dir.filePath(u"store"_s);
            if (functions.isFolder)
                QVERIFY(QDir().mkpath(path));
            if (!present.isEmpty())
                QVERIFY(testfiles::writeFile(path, present));
            BookmarkNode root(makeRootRecord());
            BookmarkNode *folder = addCategory(root, u"Folder"_s);
            addBookmark(*folder, u"first"_s, u"http://first/"_s);
            addBookmark(*folder, u"big"_s, dataLink(length));
            addBookmark(*folder, u"last"_s, u"http://last/"_s);
            addBookmark(root, u"top"_s, u"http://top/"_s);

            LeftOutEntries leftOut;
            QCOMPARE(functions.write(root, path, mode, leftOut, limits), QString());
            BookmarkNode back;
            QCOMPARE(functions.read(path, back, limits), QString());
            QCOMPARE(inStoreOrder(entries(back), functions),
                     inStoreOrder(held + entriesWithout(root, leftOut), functions));

            if (!leftOut.empty()) {
                // Named as the tree has them; the rest is written (the entries after the big link too,
                // once it no longer fits itself).
                for (const LeftOutEntry &entry : leftOut)
                    QCOMPARE(entries(root).filter(entry.name + u" = "_s).size(), 1);
                if (length == to)
                    QCOMPARE(leftOut.front().name, u"Folder > big"_s);
                leftOutSeen = true;
                continue;
            }
            // Once the big link did not fit, no longer one does.
            QVERIFY(!leftOutSeen);
            lastFitting = length;
            switch (measure) {
            case Measure::FileSize:
                measuredAtLastFitting = QFileInfo(path).size();
                break;
            case Measure::LongestLine:
                measuredAtLastFitting = longestLine(testfiles::readFile(path));
                break;
            case Measure::ShortcutFileSize:
                measuredAtLastFitting = QFileInfo(path + u"/Folder/big.url"_s).size();
                break;
            }
        }
        QVERIFY2(lastFitting >= from && lastFitting < to, "the limit lies outside the lengths tried");
        // The longest link that fitted used the room the reader allows to the last byte or character.
        QCOMPARE(measuredAtLastFitting, limit);
    }

    // No more entries than the program's bookmark file holds: a file with more is refused whole, and an
    // export writes up to that many and names the rest, the entries a merge keeps counted first.
    void entriesWithinTheLimit_data()
    {
        QTest::addColumn<int>("store");
        QTest::addColumn<QByteArray>("present");
        QTest::addColumn<QByteArray>("tooMany");
        QTest::newRow("hotlist") << 0 << QByteArray() << QByteArray("#FOLDER\nNAME=f\n-\n").repeated(11);
        QTest::newRow("hotlist, merged")
            << 0 << QByteArray("#URL\nNAME=kept\nURL=http://kept/\n") + "#FOLDER\nNAME=Old\n-\n"
            << QByteArray("#URL\nNAME=x\n").repeated(11);
        QTest::newRow("bookmark file")
            << 1 << QByteArray() << QByteArray("<DT><A HREF=\"u\">x</A>\n").repeated(11);
        QTest::newRow("bookmark file, merged")
            << 1 << QByteArray("<DT><A HREF=\"http://kept/\">kept</A>\n<DT><H3>Old</H3>\n<DL><p>\n</DL><p>\n")
            << QByteArray("<DT><H3>f</H3><DL><p></DL><p>\n").repeated(11);
    }
    void entriesWithinTheLimit()
    {
        QFETCH(int, store);
        QFETCH(QByteArray, present);
        QFETCH(QByteArray, tooMany);
        const StoreFunctions functions
            = std::array { hotlistFunctions(), bookmarkFileFunctions() }[size_t(store)];
        Limits limits;
        limits.hotlist.entries = limits.bookmarkFile.entries = 10;
        QTemporaryDir dir;
        const QString refused = dir.filePath(u"refused"_s);
        QVERIFY(testfiles::writeFile(refused, tooMany));
        BookmarkNode nothing;
        QVERIFY(functions.read(refused, nothing, limits).contains(u"more than 10 entries"_s));
        QCOMPARE(nothing.childCount(), 0);

        const QString path = dir.filePath(u"store"_s);
        const ExportMode mode = present.isEmpty() ? ExportMode::Replace : ExportMode::Merge;
        if (!present.isEmpty())
            QVERIFY(testfiles::writeFile(path, present));
        BookmarkNode root(makeRootRecord());
        BookmarkNode *folder = addCategory(root, u"Folder"_s);
        for (int i = 1; i <= 11; ++i)
            addBookmark(*folder, u"link %1"_s.arg(i), u"http://link/%1"_s.arg(i));
        LeftOutEntries leftOut;
        QCOMPARE(functions.write(root, path, mode, leftOut, limits), QString());
        // The folder and 9 links, or 7 beside the 2 entries the file kept.
        const int written = present.isEmpty() ? 9 : 7;
        QStringList leftOutNames;
        for (const LeftOutEntry &entry : leftOut) {
            leftOutNames << entry.name;
            QVERIFY2(entry.reason.contains(u"more than 10 entries"_s), qPrintable(entry.reason));
        }
        leftOutNames.sort();
        QStringList expectedLeftOut;
        for (int i = written + 1; i <= 11; ++i)
            expectedLeftOut << u"Folder > link %1"_s.arg(i);
        expectedLeftOut.sort();
        QCOMPARE(leftOutNames, expectedLeftOut);
        BookmarkNode back;
        QCOMPARE(functions.read(path, back, limits), QString());
        QCOMPARE(entries(back).size(), 10);
        QCOMPARE(entries(back).last(), u"Folder > link %1 = http://link/%1"_s.arg(written));
    }

    // What the user is told: the store, each entry left out by its folders and name with the reason, ten
    // of them at most.
    void leftOutEntriesAreNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"opera6.adr"_s);
        BookmarkNode root(makeRootRecord());
        BookmarkNode *folder = addCategory(root, u"Pictures"_s);
        for (int i = 1; i <= 12; ++i)
            addBookmark(*folder, u"photo %1"_s.arg(i), dataLink(600));
        addBookmark(root, u"small"_s, u"http://small/"_s);
        LeftOutEntries leftOut;
        QCOMPARE(writeOperaHotlist(root, path, ExportMode::Replace, &leftOut, { 1 << 20, 512 }), QString());
        QCOMPARE(leftOut.size(), size_t(12));
        const QString message = leftOutMessage(path, leftOut);
        QVERIFY2(message.startsWith(u'"' + QDir::toNativeSeparators(path) + u"\" cannot hold every entry"_s),
                 qPrintable(message));
        QVERIFY2(message.contains(
                     u"\"Pictures > photo 1\" (a line of it would be longer than the 512 characters a "
                     "hotlist line holds)"_s),
                 qPrintable(message));
        QVERIFY(message.contains(u"\"Pictures > photo 10\""_s));
        QVERIFY(!message.contains(u"photo 11"_s));
        QVERIFY2(message.endsWith(u", and 2 more."_s), qPrintable(message));
        QCOMPARE(leftOutMessage(path, {}), QString());
        BookmarkNode back;
        QCOMPARE(readOperaHotlist(path, back, 0, { 1 << 20, 512 }), QString());
        QCOMPARE(entries(back), QStringList({ u"Pictures >"_s, u"small = http://small/"_s }));
    }
};

QTEST_GUILESS_MAIN(TestStoreLimits)
#include "tst_storelimits.moc"
