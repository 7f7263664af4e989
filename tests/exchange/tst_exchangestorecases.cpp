#include "base/foreignfile.h"
#include "base/sqlite/sqlitedatabase.h"
#include "base/sqlite/sqlitestatement.h"
#include "exchange/core/exchangestores.h"
#include "exchange/core/favoritesfolder.h"
#include "exchange/core/stagingmerge.h"
#include "exchange/core/storefile.h"
#include "main/core/bookmarktree.h"
#include "main/core/browserdetection.h"
#include "tests/common/descriptorcount.h"
#include "tests/common/filepermissions.h"
#include "tests/common/finisheswithin.h"
#include "tests/common/testfiles.h"
#include "tests/common/treetext.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <sys/stat.h>

using namespace vellumite;
using namespace vellumite::treetext;
using namespace Qt::StringLiterals;

// The cases every store meets alike, through the store as the exchange run uses it: a nesting deeper
// than the program's tree is refused, so is a file over the store's size limit, whatever stands in the
// store's place that is not a regular file is refused without waiting on it, and a write that fails
// leaves the store as it was.
namespace {

constexpr qint32 TestBrowserCode = 3;

enum class Odd { Pipe, Folder, LinkToDevice, DanglingLink, RegularFile };

// Every store in a folder of its own ("in"), so that the folder can be made read-only.
struct StorePlace
{
    StorePlace()
    {
        const QString in = dir.filePath(u"in"_s);
        QDir().mkpath(in);
        paths.OperaFavPath = in + u"/opera6.adr"_s;
        paths.ExplorerFavoritesPath = in + u"/Favorites"_s;
        paths.PathFavFirefox = in + u"/bookmarks.html"_s;
    }
    // The places database and the bookmark file share the one path the run gives Firefox's store.
    QString pathOf(StoreFormat format)
    {
        if (format == StoreFormat::PlacesDatabase)
            paths.PathFavFirefox = dir.filePath(u"in/places.sqlite"_s);
        switch (format) {
        case StoreFormat::OperaHotlist:
            return paths.OperaFavPath;
        case StoreFormat::FavoritesFolder:
            return paths.ExplorerFavoritesPath;
        case StoreFormat::NetscapeBookmarkFile:
        case StoreFormat::PlacesDatabase:
            break;
        }
        return paths.PathFavFirefox;
    }
    QString folder() const { return dir.filePath(u"in"_s); }

    QTemporaryDir dir;
    BrowserPaths paths;
};

// A store that holds a bookmark and a folder with one in it, written by the store itself.
bool makeStore(StoreFormat format, StorePlace &place)
{
    const QString path = place.pathOf(format);
    if (format == StoreFormat::PlacesDatabase) {
        if (!QFile::copy(QStringLiteral(VELLUMITE_TEST_DATA "/places/esr153-places.sqlite"), path))
            return false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (format == StoreFormat::FavoritesFolder && !QDir().mkpath(path))
        return false;
    BookmarkNode root(makeRootRecord());
    addBookmark(root, u"held"_s, u"http://held.example/"_s);
    addBookmark(*addCategory(root, u"Folder"_s), u"inside"_s, u"http://inside.example/"_s);
    return makeExchangeStore(format, place.paths)->write(root, ExportMode::Replace).outcome
        == StepResult::Outcome::Done;
}

// Everything in `path` and below: each file's bytes (a large file's size and time of change) and each
// folder, by its relative path.
std::map<QString, QByteArray> snapshot(const QString &path)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        QByteArray &shown = files[entry.filePath().mid(path.size())];
        if (entry.isDir())
            shown = "<folder>";
        else if (entry.size() > 1024 * 1024)
            shown = QByteArray::number(entry.size()) + ' '
                + entry.lastModified().toString(Qt::ISODateWithMs).toUtf8();
        else
            shown = testfiles::readFile(entry.filePath());
    }
    return files;
}

// Sets `permissions` on `path` and everything below it.
void setPermissionsBelow(const QString &path, QFile::Permissions folders, QFile::Permissions files)
{
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (!entry.isSymLink())
            QFile::setPermissions(entry.filePath(), entry.isDir() ? folders : files);
    }
    QFile::setPermissions(path, folders);
}

// `folders` folders one in the other, named by the last digit of their level, in the store's own form;
// with a bookmark "deep" in the deepest when `link` is set, and a bookmark "top" after them.
bool makeNestedStore(StoreFormat format, StorePlace &place, int folders, bool link)
{
    const QString path = place.pathOf(format);
    const auto name = [](int level) { return QByteArray::number(level % 10); };
    switch (format) {
    case StoreFormat::OperaHotlist: {
        QByteArray file = "Opera Hotlist version 2.0\n";
        for (int level = 0; level < folders; ++level)
            file += "#FOLDER\nNAME=" + name(level) + '\n';
        if (link)
            file += "#URL\nNAME=deep\nURL=http://deep/\n";
        file += QByteArray("-\n").repeated(folders) + "#URL\nNAME=top\nURL=http://top/\n";
        return testfiles::writeFile(path, file);
    }
    case StoreFormat::NetscapeBookmarkFile: {
        QByteArray file = "<DL><p>\n";
        for (int level = 0; level < folders; ++level)
            file += "<DT><H3>" + name(level) + "</H3>\n<DL><p>\n";
        if (link)
            file += "<DT><A HREF=\"http://deep/\">deep</A>\n";
        file
            += QByteArray("</DL><p>\n").repeated(folders) + "<DT><A HREF=\"http://top/\">top</A>\n</DL><p>\n";
        return testfiles::writeFile(path, file);
    }
    case StoreFormat::FavoritesFolder: {
        QString chain = path;
        for (int level = 0; level < folders; ++level)
            chain += u'/' + QString::fromLatin1(name(level));
        return QDir().mkpath(chain)
            && (!link
                || testfiles::writeFile(chain + u"/deep.url"_s, "[InternetShortcut]\r\nURL=http://deep/\r\n"))
            && testfiles::writeFile(path + u"/top.url"_s, "[InternetShortcut]\r\nURL=http://top/\r\n");
    }
    case StoreFormat::PlacesDatabase: {
        // As deep as the program's tree holds, written by the store; what lies deeper is added as
        // Firefox would.
        if (!makeStore(format, place))
            return false;
        const int written = std::min(folders, MaxStoreLevels);
        BookmarkNode root(makeRootRecord());
        BookmarkNode *folder = &root;
        for (int level = 0; level < written; ++level)
            folder = addCategory(*folder, QString::fromLatin1(name(level)));
        if (link && folders < MaxStoreLevels)
            addBookmark(*folder, u"deep"_s, u"http://deep/"_s);
        addBookmark(root, u"top"_s, u"http://top/"_s);
        if (makeExchangeStore(format, place.paths)->write(root, ExportMode::Replace).outcome
            != StepResult::Outcome::Done)
            return false;
        if (folders < MaxStoreLevels || (folders == MaxStoreLevels && !link))
            return true;
        // The deepest folder is the only one without a folder in it.
        const QByteArray deepest = "(SELECT id FROM moz_bookmarks AS f WHERE type = 2 AND title = '"
            + name(MaxStoreLevels - 1)
            + "' AND NOT EXISTS (SELECT 1 FROM moz_bookmarks WHERE parent = f.id))";
        sqlite::Database db = sqlite::Database::open(path, sqlite::OpenMode::ReadWrite);
        if (folders > MaxStoreLevels)
            db.execute(
                QByteArray("INSERT INTO moz_bookmarks (type, parent, position, title, guid) VALUES (2, "
                           + deepest + ", 0, '" + name(MaxStoreLevels) + "', 'deeperguid01')"));
        else
            db.execute(
                QByteArray("INSERT INTO moz_bookmarks (type, fk, parent, position, title, guid) VALUES (1, "
                           "(SELECT fk FROM moz_bookmarks WHERE title = 'top'), "
                           + deepest + ", 0, 'deep', 'deeperguid02')"));
        return true;
    }
    }
    return false;
}

// A bookmark already in the staging tree, which a refused read must leave alone.
void addKeptEntry(BookmarkNode &staging)
{
    addBookmark(staging, u"kept"_s, u"http://kept/"_s);
}

} // namespace

class TestExchangeStoreCases : public QObject
{
    Q_OBJECT

private slots:
    // Every descriptor a store opens is closed again, whatever it met.
    void init() { m_descriptors = testfiles::openDescriptorCount(); }
    void cleanup() { QCOMPARE(testfiles::openDescriptorCount(), m_descriptors); }

    // Everything within the levels the program's tree holds below its root comes in whole, at its
    // place; a deeper store is refused whole, names itself, and stays as it is.
    void nestingWithinTheTreeOnly_data()
    {
        QTest::addColumn<StoreFormat>("format");
        QTest::addColumn<int>("folders");
        QTest::addColumn<bool>("link");
        // Empty when it is accepted; @ stands for the store's path.
        QTest::addColumn<QString>("refusal");
        const QString reason = storeTooDeepReason();
        // The entry one level too deep starts at the same line whether it is a folder or a link.
        const std::pair<const char *, StoreFormat> stores[] = {
            { "hotlist", StoreFormat::OperaHotlist },
            { "bookmark file", StoreFormat::NetscapeBookmarkFile },
            { "Favorites", StoreFormat::FavoritesFolder },
            { "places database", StoreFormat::PlacesDatabase },
        };
        for (const auto &[name, format] : stores) {
            const QString refusal = format == StoreFormat::OperaHotlist
                ? u"The hotlist \"@\" cannot be read. "_s
                    + storeTooDeepReason(u"line %1"_s.arg(2 * MaxStoreLevels + 2))
                : format == StoreFormat::NetscapeBookmarkFile ? u"The file \"@\" cannot be read. "_s + reason
                : format == StoreFormat::FavoritesFolder
                ? u"The folder \"@\" cannot be read. "_s + reason
                : u"The Firefox places database \"@\" cannot be read. "_s + reason;
            QTest::addRow("%s, link in the deepest folder", name)
                << format << MaxStoreLevels - 1 << true << QString();
            QTest::addRow("%s, deepest folder, empty", name)
                << format << MaxStoreLevels << false << QString();
            QTest::addRow("%s, link one level deeper", name) << format << MaxStoreLevels << true << refusal;
            QTest::addRow("%s, folder one level deeper", name)
                << format << MaxStoreLevels + 1 << false << refusal;
        }
    }
    void nestingWithinTheTreeOnly()
    {
        QFETCH(StoreFormat, format);
        QFETCH(int, folders);
        QFETCH(bool, link);
        QFETCH(QString, refusal);
        StorePlace place;
        QVERIFY(makeNestedStore(format, place, folders, link));
        const QString path = place.pathOf(format);
        const auto cleanUp = qScopeGuard([&] {
            if (format == StoreFormat::FavoritesFolder)
                ClearFolder(path); // deeper than QTemporaryDir removes
        });
        const auto before = snapshot(place.folder());

        BookmarkNode staging;
        addKeptEntry(staging);
        const StepResult read = makeExchangeStore(format, place.paths)->read(staging, TestBrowserCode);
        if (!refusal.isEmpty()) {
            QVERIFY(!read.ok());
            QCOMPARE(read.text, refusal.replace(u'@', QDir::toNativeSeparators(path)));
            QCOMPARE(describe(staging), u"kept=http://kept/"_s);
            QVERIFY(snapshot(place.folder()) == before);
            return;
        }
        QCOMPARE(read.text, QString());
        QCOMPARE(staging.childCount(), 3);
        QCOMPARE(staging.child(2)->record.Description, u"top"_s);
        QCOMPARE(staging.child(2)->record.Link, u"http://top/"_s);
        const BookmarkNode *node = staging.child(1);
        for (int level = 0; level < folders; ++level) {
            QCOMPARE(node->record.CategoryName, QString::number(level % 10));
            QCOMPARE(node->childCount(), level + 1 < folders || link ? 1 : 0);
            if (node->childCount() > 0)
                node = node->child(0);
        }
        if (link)
            QCOMPARE(node->record.Link, u"http://deep/"_s);
        QCOMPARE(node->depth(), link ? folders + 1 : folders);
    }

    // A store kept in one file refuses a larger one before reading it; a Favorites shortcut file that
    // is larger gives its bookmark an empty link. The places database has no limit of its own: SQLite
    // reads only the pages it needs.
    void fileOverTheSizeLimitIsRefused_data()
    {
        QTest::addColumn<StoreFormat>("format");
        QTest::addColumn<QString>("refusal"); // @ stands for the file's path
        const QString limit = sizeInWords(MaximumStoreFileSize);
        QTest::newRow("hotlist") << StoreFormat::OperaHotlist
                                 << u"The file \"@\" is larger than %1 and is not read as a hotlist."_s.arg(
                                        limit);
        QTest::newRow("bookmark file") << StoreFormat::NetscapeBookmarkFile
                                       << u"Cannot open file \"@\". It is larger than %1."_s.arg(limit);
        QTest::newRow("Favorites shortcut") << StoreFormat::FavoritesFolder << QString();
    }
    void fileOverTheSizeLimitIsRefused()
    {
        QFETCH(StoreFormat, format);
        QFETCH(QString, refusal);
        StorePlace place;
        const QString path = place.pathOf(format);
        const bool isFolder = format == StoreFormat::FavoritesFolder;
        if (isFolder)
            QVERIFY(QDir().mkpath(path));
        const QString large = isFolder ? path + u"/large.url"_s : path;
        const qint64 limit = isFolder ? MaximumShortcutFileSize : MaximumStoreFileSize;
        // A valid start; the rest is a hole, so the file takes no room on the disk.
        QVERIFY(testfiles::writeFile(large, isFolder ? "[InternetShortcut]\r\nURL=http://large/\r\n" : ""));
        QVERIFY(QFile::resize(large, limit + 1));
        const auto before = snapshot(place.folder());

        BookmarkNode staging;
        addKeptEntry(staging);
        const StepResult read = makeExchangeStore(format, place.paths)->read(staging, TestBrowserCode);
        if (isFolder) {
            QCOMPARE(read.text, QString());
            QCOMPARE(describe(staging), u"kept=http://kept/ large="_s);
        } else {
            QVERIFY(!read.ok());
            QCOMPARE(read.text, refusal.replace(u'@', QDir::toNativeSeparators(path)));
            QCOMPARE(describe(staging), u"kept=http://kept/"_s);
        }
        QVERIFY(snapshot(place.folder()) == before);
    }

    // Whatever stands in the store's place, a pipe no one writes to included, the read ends at once
    // with a reason and leaves it there. In the Favorites folder, the same in a shortcut's place.
    void notARegularFileIsRefusedWithoutWaiting_data()
    {
        QTest::addColumn<StoreFormat>("format");
        QTest::addColumn<Odd>("odd");
        QTest::addColumn<bool>("asShortcut");
        QTest::addColumn<QString>("refusal"); // @ stands for the store's path
        const std::pair<const char *, Odd> odds[] = {
            { "a pipe", Odd::Pipe },
            { "a folder", Odd::Folder },
            { "a link to a device", Odd::LinkToDevice },
            { "a dangling link", Odd::DanglingLink },
        };
        const std::pair<const char *, StoreFormat> files[] = {
            { "hotlist", StoreFormat::OperaHotlist },
            { "bookmark file", StoreFormat::NetscapeBookmarkFile },
            { "places database", StoreFormat::PlacesDatabase },
        };
        for (const auto &[store, format] : files) {
            for (const auto &[name, odd] : odds) {
                const QString reason = odd == Odd::DanglingLink
                    ? u"It is a symbolic link to a file that does not exist."_s
                    : u"It is not a regular file."_s;
                const QString refusal = format == StoreFormat::PlacesDatabase
                    ? u"The Firefox places database \"@\" cannot be used: %1 Nothing in it was changed."_s
                          .arg(reason)
                    : u"Cannot open file \"@\". "_s + reason;
                QTest::addRow("%s, %s", store, name) << format << odd << false << refusal;
            }
        }
        // A folder is what the Favorites are, and a sub-folder is a category.
        const QString notAFolder = u"The folder \"@\" does not exist."_s;
        for (const auto &[name, odd] : odds) {
            if (odd == Odd::Folder) {
                QTest::newRow("Favorites, a file")
                    << StoreFormat::FavoritesFolder << Odd::RegularFile << false << notAFolder;
                continue;
            }
            QTest::addRow("Favorites, %s", name)
                << StoreFormat::FavoritesFolder << odd << false << notAFolder;
            QTest::addRow("Favorites shortcut, %s", name)
                << StoreFormat::FavoritesFolder << odd << true << QString();
        }
    }
    void notARegularFileIsRefusedWithoutWaiting()
    {
        QFETCH(StoreFormat, format);
        QFETCH(Odd, odd);
        QFETCH(bool, asShortcut);
        QFETCH(QString, refusal);
        StorePlace place;
        const QString storePath = place.pathOf(format);
        if (asShortcut)
            QVERIFY(QDir().mkpath(storePath));
        const QString path = asShortcut ? storePath + u"/odd.url"_s : storePath;
        const QByteArray encoded = QFile::encodeName(path);
        switch (odd) {
        case Odd::Pipe:
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
            break;
        case Odd::Folder:
            QVERIFY(QDir().mkpath(path));
            break;
        case Odd::LinkToDevice:
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
            break;
        case Odd::DanglingLink:
            QVERIFY(QFile::link(place.dir.filePath(u"nothing"_s), path));
            break;
        case Odd::RegularFile:
            QVERIFY(testfiles::writeFile(path, "[InternetShortcut]\r\nURL=http://file/\r\n"));
            break;
        }
        struct stat was = {};
        QCOMPARE(::lstat(encoded.constData(), &was), 0);

        // Shared with the reading thread, which a hang would leave behind.
        auto store = std::shared_ptr<ExchangeStore>(makeExchangeStore(format, place.paths));
        auto staging = std::make_shared<BookmarkNode>();
        addKeptEntry(*staging);
        auto read = std::make_shared<StepResult>();
        QVERIFY(testfiles::finishesWithin(5000, [=] { *read = store->read(*staging, TestBrowserCode); }));
        if (asShortcut) {
            // Only a regular file is a shortcut: the rest of the folder comes in, without it.
            QCOMPARE(read->text, QString());
            QCOMPARE(describe(*staging), u"kept=http://kept/"_s);
        } else {
            QVERIFY(!read->ok());
            QCOMPARE(read->text, refusal.replace(u'@', QDir::toNativeSeparators(storePath)));
            QCOMPARE(describe(*staging), u"kept=http://kept/"_s);
        }
        struct stat after = {};
        QCOMPARE(::lstat(encoded.constData(), &after), 0);
        QCOMPARE(after.st_mode & S_IFMT, was.st_mode & S_IFMT);
        QCOMPARE(after.st_ino, was.st_ino);
    }

    // Made read-only, for root as well: the write fails with its reason, and every file of the store,
    // and of the folder it stands in, stays as it was, with nothing left beside them.
    void failedWriteLeavesTheStore_data()
    {
        QTest::addColumn<StoreFormat>("format");
        QTest::addColumn<ExportMode>("mode");
        QTest::addColumn<QString>("failure"); // the start of the message; @ stands for the store's path
        const std::tuple<const char *, StoreFormat, QString> stores[] = {
            { "hotlist", StoreFormat::OperaHotlist, u"Cannot create file \"@\""_s },
            { "bookmark file", StoreFormat::NetscapeBookmarkFile, u"Cannot create file \"@\""_s },
            { "Favorites", StoreFormat::FavoritesFolder, u"Cannot create file \"@/new.url\""_s },
            { "places database", StoreFormat::PlacesDatabase, u"The Firefox places database \"@\""_s },
        };
        for (const auto &[name, format, failure] : stores) {
            QTest::addRow("%s, replaced", name) << format << ExportMode::Replace << failure;
            QTest::addRow("%s, merged", name) << format << ExportMode::Merge << failure;
        }
    }
    void failedWriteLeavesTheStore()
    {
        QFETCH(StoreFormat, format);
        QFETCH(ExportMode, mode);
        QFETCH(QString, failure);
        StorePlace place;
        QVERIFY(makeStore(format, place));
        const QString path = place.pathOf(format);
        const auto before = snapshot(place.folder());
        QVERIFY(before.size() >= 1);

        BookmarkNode root(makeRootRecord());
        addBookmark(root, u"new"_s, u"http://new.example/"_s);
        addBookmark(*addCategory(root, u"Folder"_s), u"also new"_s, u"http://also.example/"_s);
        setPermissionsBelow(place.folder(), QFile::ReadOwner | QFile::ExeOwner, QFile::ReadOwner);
        StepResult written;
        {
            const testfiles::PermissionsApply permissions;
            QVERIFY(permissions.isSet());
            written = makeExchangeStore(format, place.paths)->write(root, mode);
        }
        setPermissionsBelow(place.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
                            QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(!written.ok(), qPrintable(written.text));
        QVERIFY2(written.text.startsWith(failure.replace(u'@', QDir::toNativeSeparators(path))),
                 qPrintable(written.text));
        QVERIFY(snapshot(place.folder()) == before);
    }

private:
    qsizetype m_descriptors = 0;
};

QTEST_GUILESS_MAIN(TestExchangeStoreCases)
#include "tst_exchangestorecases.moc"
