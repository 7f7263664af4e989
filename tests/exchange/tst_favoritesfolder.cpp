/*
 * Tests the Favorites folder exchange: reading and writing Internet Shortcut text, turning
 * bookmark names into file names, reading a folder tree into a BookmarkNode tree, and exporting a
 * tree back in Merge or Replace mode. Each test builds a tree of real files under a temporary
 * folder with Folder, runs readFavoritesFolder or writeFavoritesFolder, and checks the result
 * through describe() or by listing and reading the files. The tests cover symbolic links,
 * undeletable entries, names that are not UTF-8, leftover temporary files, paths longer than the
 * system limit, and the wording of the error and report messages the store shows.
 */
#include "exchange/core/exchangestores.h"
#include "exchange/core/favoritesfolder.h"
#include "main/core/browserdetection.h"
#include "tests/common/corpora.h"
#include "tests/common/filepermissions.h"
#include "tests/common/testfiles.h"
#include "tests/common/treetext.h"
#include "tests/common/undeletablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellumite;
using namespace vellumite::treetext;
using namespace Qt::StringLiterals;

namespace {

// Builds a minimal shortcut file body with CR LF line ends, as a source for the reader; it is not
// the writer's byte-exact form (see shortcutTextIsByteExact).
QByteArray shortcut(const QByteArray &url)
{
    return "[InternetShortcut]\r\nURL=" + url + "\r\n";
}

// The writer's answer, with the entries a clear left after " | left: " and the links left alone after
// " | links: ".
QString write(const BookmarkNode &root, const QString &path, ExportMode mode)
{
    // A fresh report per call, so two calls on the same tree never mix their lists.
    FavoritesWriteReport report;
    QString error = writeFavoritesFolder(root, path, mode, report);
    // With no error and nothing reported, the result is an empty string, which is what most tests
    // compare against.
    if (!report.notDeleted.isEmpty())
        error += u" | left: "_s + report.notDeleted.join(u", "_s);
    if (!report.linksLeftAlone.isEmpty())
        error += u" | links: "_s + report.linksLeftAlone.join(u", "_s);
    return error;
}

// A chain of `levels` nested folders named `name` below `top`, made relative to open folders as the
// path soon passes the system's limit; a shortcut to `link` in the deepest one.
bool makeDeepChain(const QString &top, const QString &name, int levels, const QByteArray &link)
{
    // Each level is reached through the previous folder's descriptor (mkdirat and openat), so no
    // call ever gets the full path and the chain can grow past the path limit.
    int fd = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray encoded = QFile::encodeName(name);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        // A failed mkdirat or openat yields -1, which ends the loop and makes the function return
        // false; an existing folder also counts as a failure.
        const int next = ::mkdirat(fd, encoded.constData(), 0777) == 0
            ? ::openat(fd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
            : -1;
        ::close(fd);
        // The parent is closed before moving on, so at most two descriptors are open at once even
        // for 300 levels.
        fd = next;
    }
    if (fd < 0)
        return false;
    const QByteArray bytes = shortcut(link);
    // O_EXCL makes a rerun into a used folder fail instead of overwriting an old shortcut.
    const int file = ::openat(fd, "deep.url", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // A short write counts as a failure, just like a failed open.
    const bool written = file >= 0 && ::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (file >= 0)
        ::close(file);
    ::close(fd);
    // The folder descriptor is closed whether or not the write worked.
    return written;
}

// Lists every entry, hidden and system ones included, sorted by name, so tests can compare whole
// folder contents as one list.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A folder tree in a temporary folder: "a/b.url" paths with their content.
class Folder
{
public:
    // The Favorites folder sits one level inside the temporary folder, which leaves room for
    // outside() beside it.
    QString path() const { return m_dir.path() + u"/Favorites"_s; }
    QString file(const QString &relative) const { return path() + u'/' + relative; }
    // m_dir is built before this body runs, so the temporary folder exists when mkpath creates
    // Favorites in it.
    Folder() { QDir().mkpath(path()); }
    // A tree past the path limit is beyond QTemporaryDir's removal.
    ~Folder() { ClearFolder(path()); }
    // Creates any missing parent folders first, so one call can place "a/b/c.url" in an empty
    // tree.
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        // QVERIFY only returns from this helper on failure; the calling test records the failure
        // and goes on.
        QVERIFY(testfiles::writeFile(file(relative), bytes));
    }
    // A sibling of the Favorites folder, used as a symbolic link target that a clear or read must
    // never touch; it is removed along with the temporary folder.
    QString outside() const { return m_dir.path() + u"/outside"_s; }

private:
    // Owns the temporary folder; the destructor's ClearFolder runs before this member is
    // destroyed.
    QTemporaryDir m_dir;
};

} // namespace

class TestFavoritesFolder : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a file's raw bytes with the link the reader should take from it; an empty
    // QString means no link was found.
    void shortcutLink_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("link");
        // Lines may end in CR LF or LF alone, and the last line needs no break.
        QTest::newRow("CR LF") << QByteArray("[InternetShortcut]\r\nURL=http://a/\r\n") << u"http://a/"_s;
        QTest::newRow("LF, no last break")
            << QByteArray("[InternetShortcut]\nURL=http://a/") << u"http://a/"_s;
        // Section and key names match without regard to case, and the first URL key is the one
        // taken.
        QTest::newRow("keys without case, first wins")
            << QByteArray("[internetshortcut]\nurl=http://first/\nURL=http://second/\n")
            << u"http://first/"_s;
        // A URL key in any other section is ignored; only the one under the InternetShortcut
        // header counts.
        QTest::newRow("other section first")
            << QByteArray("[{000214A0-0000-0000-C000-000000000046}]\nProp3=19,2\nURL=http://no/\n"
                          "[InternetShortcut]\nURL=http://yes/\nIDList=\n")
            << u"http://yes/"_s;
        QTest::newRow("missing key") << QByteArray("[InternetShortcut]\nIconIndex=0\n") << QString();
        QTest::newRow("missing section") << QByteArray("URL=http://a/\n") << QString();
        // The value stops at a double quote.
        QTest::newRow("cut at a double quote")
            << QByteArray("[InternetShortcut]\nURL=http://a/\"b\n") << u"http://a/"_s;
        // A valid 4-byte UTF-8 sequence becomes one code point, which takes two UTF-16 units in
        // the expected QString.
        QTest::newRow("UTF-8, 4 bytes") << shortcut("http://a/\xF0\x9F\x98\x80") << u"http://a/\U0001F600"_s;
        // These bytes are not valid UTF-8, so the reader falls back to Windows-1252; the expected
        // text shows each byte mapped to a character.
        QTest::newRow("Windows-1252") << shortcut("http://a/caf\xE9\x80") << u"http://a/caf\u00E9\u20AC"_s;
        // A byte order mark at the start of the value is kept as part of the link, not dropped.
        QTest::newRow("U+FEFF in the value kept")
            << shortcut("\xEF\xBB\xBFhttp://a/") << u"\uFEFFhttp://a/"_s;
        // A 3000-character value comes back whole, with no length cap.
        QTest::newRow("long link whole") << shortcut(QByteArray(3000, 'x')) << QString(3000, u'x');
        // Nine bytes of binary, NUL included, with no section header, so no link.
        QTest::newRow("binary") << QByteArray("\0\xFF[\n=\r\r]", 9) << QString();
    }
    // Runs internetShortcutLink on each row's bytes and compares the result with the expected
    // link.
    void shortcutLink()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, link);
        QCOMPARE(internetShortcutLink(file), link);
    }

    // The expected text pins the whole file, byte for byte: CR LF endings, the link written as
    // UTF-8, and a fixed set of keys in a fixed order.
    void shortcutTextIsByteExact()
    {
        QCOMPARE(
            internetShortcutText(u"http://a/\u00E9"_s),
            QByteArray("[InternetShortcut]\r\nURL=http://a/\xC3\xA9\r\nWorkingDirectory=C:\\WINDOWS\\\r\n"
                       "IconIndex=0\r\nShowCommand=7\r\nIconFile=C:\\WINDOWS\\system32\\url.dll\r\n"));
        // A line break cannot add a key of its own.
        const QByteArray injected = internetShortcutText(u"http://a/\r\nIconFile=evil\nx"_s);
        // CR and LF inside the link are written percent-encoded, so the injected text stays on the
        // URL line.
        QVERIFY(injected.contains("URL=http://a/%0D%0AIconFile=evil%0Ax\r\n"));
        // Six line feeds means six lines: the header plus five keys, none added by the link.
        QCOMPARE(injected.count('\n'), 6);
    }

    // Each row pairs a bookmark name with the file name favoritesFileName should make from it,
    // without the extension.
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        // A full stop becomes a space.
        QTest::newRow("full stop") << u"Release 1.2"_s << u"Release 1 2"_s;
        // Each slash, backslash, colon, asterisk, question mark, double quote, angle bracket, bar
        // and tab becomes a space.
        QTest::newRow("reserved") << u"a/b\\c:d*e?f\"g<h>i|j\tk"_s << u"a b c d e f g h i j k"_s;
        // Names are cut to 50 UTF-16 units.
        QTest::newRow("60 characters") << QString(60, u'x') << QString(50, u'x');
        // 49 characters plus a surrogate pair would end at unit 51, so the pair is dropped whole
        // and the name stops at 49 rather than at half a character.
        QTest::newRow("no pair split") << (QString(49, u'x') + u"\U0001F600yy"_s) << QString(49, u'x');
        // The e is unit 50 and its combining accent unit 51; a cut at 50 would part them, so both
        // go and 49 remain.
        QTest::newRow("no accent split") << (QString(49, u'x') + u"e\u0301z"_s) << QString(49, u'x');
        // An empty name stays empty; the export then writes ".url" (see exportsAndMerges).
        QTest::newRow("empty") << QString() << QString();
    }
    // Compares favoritesFileName with each row's expected file name.
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QCOMPARE(favoritesFileName(name), fileName);
    }

    // The folder mixes shortcuts, a non-shortcut file, a subfolder, a dot-file, a dot-folder, an
    // upper-case extension and an unparsable shortcut.
    void readsTheFolder()
    {
        // One Folder per test, so every test starts from an empty Favorites folder.
        Folder f;
        f.write(u"Links/Zed.url"_s, shortcut("http://zed/"));
        f.write(u"Links/Deep/in.url"_s, shortcut("http://in/"));
        f.write(u"Links/notes.txt"_s, "not a shortcut");
        f.write(u"Release 1.2.url"_s, shortcut("http://release/"));
        f.write(u"UPPER.URL"_s, shortcut("http://upper/"));
        f.write(u".hidden.url"_s, shortcut("http://hidden/"));
        f.write(u".Hidden folder/x.url"_s, shortcut("http://x/"));
        f.write(u"broken.url"_s, "garbage");
        BookmarkNode root;
        // An empty string means the read succeeded; the last argument reappears in each bookmark
        // record (see the makeBookmarkRecord check below).
        QCOMPARE(readFavoritesFolder(f.path(), root, 4), QString());
        // Folders come before files at each level, names sort without case, ".url" is stripped and
        // matched without case, notes.txt is skipped, the dot-folder is skipped while the dot-file
        // is read, and the garbage shortcut becomes a bookmark with an empty link.
        QCOMPARE(describe(root),
                 u"[Links [Deep in=http://in/] Zed=http://zed/] .hidden=http://hidden/ "
                 "broken= Release 1.2=http://release/ UPPER=http://upper/"_s);
        // The whole record is compared, not just name and link, so every field readFavoritesFolder
        // fills must match what makeBookmarkRecord gives for the same three values.
        TBookmark link = makeBookmarkRecord(u"in"_s, u"http://in/"_s, 4);
        // Path root → Links → Deep → in.
        QCOMPARE(root.child(0)->child(0)->child(0)->record, link);
        // A folder becomes a category record built from its name alone.
        QCOMPARE(root.child(0)->record, makeCategoryRecord(u"Links"_s));
    }

    // The tree holds a link that loops back to the root, a link to a folder outside, and a link to
    // a shortcut outside; the read must follow none of them.
    void symbolicLinksAreNotFollowed()
    {
        // Fresh Favorites folder; only Sub/a.url is a real shortcut.
        Folder f;
        f.write(u"Sub/a.url"_s, shortcut("http://a/"));
        // A loop: Sub/loop points back at the Favorites folder itself.
        QVERIFY(QFile::link(f.path(), f.file(u"Sub/loop"_s)));
        QDir().mkpath(f.outside());
        QVERIFY(testfiles::writeFile(f.outside() + u"/secret.url"_s, shortcut("http://secret/")));
        // A folder link that leads out of the Favorites tree.
        QVERIFY(QFile::link(f.outside(), f.file(u"escape"_s)));
        // A file link, named like a shortcut, whose target is outside the tree.
        QVERIFY(QFile::link(f.outside() + u"/secret.url"_s, f.file(u"linked.url"_s)));
        BookmarkNode root;
        // An empty string means the read succeeded even with the links present.
        QCOMPARE(readFavoritesFolder(f.path(), root, 0), QString());
        // Only the real subfolder and its shortcut come in; each of the three links is skipped.
        QCOMPARE(describe(root), u"[Sub a=http://a/]"_s);
    }

    // Shortcut files from public projects in the corpora folder, each with the link it holds.
    void readsRealShortcuts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("link");
        // The path comes from a build-time macro; the test skips when the corpora are absent.
        const QString corpora = QStringLiteral(VELLUMITE_CORPORA "/url/");
        QTest::newRow("assimp Website")
            << corpora + u"assimp/Website.url"_s << u"http://assimp.sourceforge.net"_s;
        QTest::newRow("assimp ProjectHome")
            << corpora + u"assimp/ProjectHome.url"_s << u"http://sourceforge.net/projects/assimp/"_s;
        QTest::newRow("exoline") << corpora + u"exoline/website.url"_s
                                 << u"http://github.com/exosite/exoline"_s;
        QTest::newRow("ajaxmin") << corpora + u"ajaxmin/Documentation.url"_s
                                 << u"http://ajaxmin.codeplex.com/Documentation/"_s;
    }
    // Checks each corpus file two ways: by a simple parse here, then by reading the folder through
    // readFavoritesFolder.
    void readsRealShortcuts()
    {
        QFETCH(QString, file);
        QFETCH(QString, link);
        // Fetching comes first, so a skip still names the row.
        VELLUMITE_SKIP_WITHOUT_CORPORA();
        // Independently: the text after the first "URL=" of the file's own section.
        const QByteArray bytes = testfiles::readFile(file);
        const qsizetype section = bytes.indexOf("[InternetShortcut]");
        QVERIFY(section >= 0);
        // The +5 skips the five characters of "\nURL=".
        const qsizetype key = bytes.indexOf("\nURL=", section) + 5;
        QCOMPARE(QString::fromUtf8(bytes.mid(key).split('\n').first().trimmed()), link);

        Folder f;
        // Each file goes alone into a fresh folder, so the tree holds exactly one bookmark.
        QVERIFY(QFile::copy(file, f.file(QFileInfo(file).fileName())));
        BookmarkNode root;
        QCOMPARE(readFavoritesFolder(f.path(), root, 0), QString());
        // completeBaseName drops ".url", so "Website.url" is expected as "Website=…".
        QCOMPARE(describe(root), QFileInfo(file).completeBaseName() + u'=' + link);
    }

    // Covers how names become file names, how an unnamed category is placed, a non-BMP link, and
    // that a second Merge leaves existing files as they are.
    void exportsAndMerges()
    {
        // An empty Favorites folder, so the first export creates every file.
        Folder f;
        // The root record stands for the Favorites folder itself; its children become top-level
        // entries.
        BookmarkNode root(makeRootRecord());
        BookmarkNode *links = addCategory(root, u"Links"_s);
        addBookmark(*links, u"Release 1.2"_s, u"http://release/"_s);
        // 60 characters, so the file name is cut to 50.
        addBookmark(*links, QString(60, u'n'), u"http://long/"_s);
        // An empty name gives the file ".url".
        addBookmark(*links, QString(), u"http://nameless/"_s);
        // An unnamed category becomes a folder named Untitled.
        BookmarkNode *unnamed = addCategory(root, QString());
        addBookmark(*unnamed, u"inside"_s, u"http://inside/"_s);
        // A non-BMP character in the link, to check it survives the write and read back.
        addBookmark(root, u"Top"_s, u"http://top/\U0001F600"_s);

        // Merge into an empty folder writes every node.
        QCOMPARE(write(root, f.path(), ExportMode::Merge), QString());
        // The file holds exactly the bytes internetShortcutText makes for the link.
        QCOMPARE(testfiles::readFile(f.file(u"Links/Release 1 2.url"_s)),
                 internetShortcutText(u"http://release/"_s));
        // The 60-character name was cut to 50 before ".url" was added.
        QVERIFY(QFile::exists(f.file(u"Links/"_s + QString(50, u'n') + u".url"_s)));
        // The nameless bookmark's file is just the extension.
        QVERIFY(QFile::exists(f.file(u"Links/.url"_s)));
        QVERIFY(QFile::exists(f.file(u"Untitled/inside.url"_s)));
        // The unnamed category's bookmarks go into Untitled, not beside it at the top.
        QVERIFY(!QFile::exists(f.file(u"inside.url"_s)));

        BookmarkNode back;
        // The names read back are the file names, so "Release 1.2" returns as "Release 1 2".
        QCOMPARE(readFavoritesFolder(f.path(), back, 1), QString());
        // ".url" sorts first because the reader takes its name as empty, and the long name comes
        // back cut to 50 characters.
        QCOMPARE(
            describe(back),
            u"[Links =http://nameless/ "_s + QString(50, u'n')
                + u"=http://long/ Release 1 2=http://release/] [Untitled inside=http://inside/] Top=http://top/\U0001F600"_s);

        // A second merge keeps every existing shortcut as it was.
        links->child(0)->record.Link = u"http://changed/"_s;
        // The changed link is not written: Merge keeps a file that already exists under that name.
        QCOMPARE(write(root, f.path(), ExportMode::Merge), QString());
        // The file still holds the first link, so Merge left it as it was.
        QCOMPARE(internetShortcutLink(testfiles::readFile(f.file(u"Links/Release 1 2.url"_s))),
                 u"http://release/"_s);
    }

    // Names a Windows program wrote in its code page: read as Windows-1252, each entry still reached by
    // its own bytes (its link read, and deleted by the clear of a replacing export), and written back in
    // UTF-8.
    void namesThatAreNotUtf8()
    {
        // The raw names are written with open and mkdir on byte paths, since QFile would encode a
        // QString name as UTF-8.
        Folder f;
        const QByteArray top = QFile::encodeName(f.path());
        // Creates a file at an exact byte path; O_EXCL keeps it from overwriting.
        const auto writeRaw = [](const QByteArray &path, const QByteArray &bytes) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool written
                = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
            if (fd >= 0)
                ::close(fd);
            return written;
        };
        // A top-level shortcut whose file name is not valid UTF-8.
        QVERIFY(writeRaw(top + "/caf\xE9-latin1.url", shortcut("http://caf\xE9.example/")));
        // A folder whose name is not valid UTF-8, to hold the second shortcut.
        QCOMPARE(::mkdir(QByteArray(top + "/R\xE9sum\xE9").constData(), 0777), 0);
        // A shortcut with a non-UTF-8 name inside that non-UTF-8 folder.
        QVERIFY(writeRaw(top + "/R\xE9sum\xE9/price \x80 5.url", shortcut("http://price.example/")));

        BookmarkNode root(makeRootRecord());
        // The read reaches both files through their raw names.
        QCOMPARE(readFavoritesFolder(f.path(), root, 0), QString());
        // The expected text gives each name decoded as Windows-1252.
        const QString expected = u"[R\u00E9sum\u00E9 price \u20AC 5=http://price.example/] "
                                 "caf\u00E9-latin1=http://caf\u00E9.example/"_s;
        // Names of folders, files and the link inside are all decoded.
        QCOMPARE(describe(root), expected);

        // Replace has to delete the entries under their raw byte names; otherwise the old and new
        // names would both be listed below.
        QCOMPARE(write(root, f.path(), ExportMode::Replace), QString());
        // Only the UTF-8 names remain at the top.
        QCOMPARE(entriesOf(f.path()), QStringList({ u"R\u00E9sum\u00E9"_s, u"caf\u00E9-latin1.url"_s }));
        // The file inside the folder is also renamed to UTF-8.
        QCOMPARE(entriesOf(f.file(u"R\u00E9sum\u00E9"_s)), QStringList { u"price \u20AC 5.url"_s });
        // The raw-named file is gone.
        QVERIFY(!QFile::exists(QFile::decodeName(top + "/caf\xE9-latin1.url")));
        // The new file holds the link written in UTF-8.
        QCOMPARE(testfiles::readFile(f.file(u"caf\u00E9-latin1.url"_s)),
                 internetShortcutText(u"http://caf\u00E9.example/"_s));
        // A second read gives the same tree, so the round trip through UTF-8 names loses nothing.
        BookmarkNode back(makeRootRecord());
        QCOMPARE(readFavoritesFolder(f.path(), back, 0), QString());
        // Same text as the first read.
        QCOMPARE(describe(back), expected);
    }

    // A write killed before its rename leaves a hidden ".vellumite-<hex>.tmp": the next export that
    // writes into its folder, or import that reads it, removes it, but never one that a writer still
    // holds, nor any other name.
    void leftoverTemporariesGoWithTheNextWalk()
    {
        // Links/old.url makes Links a folder the Merge export will write into.
        Folder f;
        f.write(u"Links/old.url"_s, shortcut("http://old/"));
        // Names of the removable form: a hidden ".vellumite-" prefix, up to eight hex digits,
        // ".tmp".
        const QStringList leftovers { u"Links/.vellumite-1a2b3c4d.tmp"_s, u".vellumite-0.tmp"_s };
        // Each of these breaks the pattern once: not hex, wrong suffix, no leading dot, nine
        // digits; all must survive every walk.
        const QStringList others { u"Links/.vellumite-notours.tmp"_s, u".vellumite-1a2b.tmpx"_s,
                                   u"vellumite-1a2b.tmp"_s, u".vellumite-123456789.tmp"_s };
        for (const QString &name : leftovers + others)
            f.write(name, "half a shortcut");
        // A write of another process, under way.
        f.write(u"Links/.vellumite-abcdef01.tmp"_s, "being written");
        // An exclusive flock on this file stands in for a writer still at work.
        const int held = ::open(QFile::encodeName(f.file(u"Links/.vellumite-abcdef01.tmp"_s)).constData(),
                                O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        // The lock lasts until held is closed below.
        QCOMPARE(::flock(held, LOCK_EX), 0);

        BookmarkNode root(makeRootRecord());
        // Gives the export something to write into Links.
        addBookmark(*addCategory(root, u"Links"_s), u"new"_s, u"http://new/"_s);
        // Merge writes into Links, so only leftovers there are due at this point.
        QCOMPARE(write(root, f.path(), ExportMode::Merge), QString());
        // Only the Links leftover is checked here; the top-level one is checked after the import
        // below.
        QVERIFY(!QFile::exists(f.file(leftovers.first())));
        // Every name that breaks the pattern survives the export.
        for (const QString &name : others)
            QVERIFY2(QFile::exists(f.file(name)), qPrintable(name));
        // The export leaves the locked file alone.
        QVERIFY(QFile::exists(f.file(u"Links/.vellumite-abcdef01.tmp"_s)));
        // The writes of this export left nothing of their own.
        QCOMPARE(entriesOf(f.file(u"Links"_s)),
                 (QStringList { u".vellumite-abcdef01.tmp"_s, u".vellumite-notours.tmp"_s, u"new.url"_s,
                                u"old.url"_s }));

        // The writer ended without finishing: an import clears it away.
        ::close(held);
        // A fresh tree, used only for the import's walk.
        BookmarkNode staging;
        // Closing released the lock, so this read may remove the file.
        QCOMPARE(readFavoritesFolder(f.path(), staging, 0), QString());
        // The file is removed once no writer holds it.
        QVERIFY(!QFile::exists(f.file(u"Links/.vellumite-abcdef01.tmp"_s)));
        // Both leftovers are gone after the import.
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(f.file(name)), qPrintable(name));
        // The walk still leaves every other name alone.
        for (const QString &name : others)
            QVERIFY2(QFile::exists(f.file(name)), qPrintable(name));
    }

    // Checks how mergeInto with FavoritesFolderNameMatch joins a read folder with an existing
    // category whose name differs only in case.
    void mergesFoldersWithoutCase()
    {
        // The target already has a lower-case "links" category holding "Same".
        BookmarkNode target(makeRootRecord());
        BookmarkNode *links = addCategory(target, u"links"_s);
        addBookmark(*links, u"Same"_s, u"http://old/"_s);
        Folder f;
        // Two shortcuts whose names differ only in case, both in a "Links" folder.
        f.write(u"Links/Same.url"_s, shortcut("http://new/"));
        f.write(u"Links/same.url"_s, shortcut("http://lower/"));
        BookmarkNode staging;
        // The read itself adds nothing to target.
        QCOMPARE(readFavoritesFolder(f.path(), staging, 0), QString());
        // FavoritesFolderNameMatch is the rule under test.
        mergeInto(target, staging, FavoritesFolderNameMatch);
        // "Links" joined the existing "links"; the existing "Same" kept its old link; "same" was
        // added beside it as a new bookmark.
        QCOMPARE(describe(target), u"[links Same=http://old/ same=http://lower/]"_s);
    }

    // Checks what a Replace clear removes and keeps, and that links inside the folder never lead
    // it outside.
    void clearingKeepsHiddenAndStaysInside()
    {
        // Besides ordinary entries the folder gets dot-entries, a nested subfolder and three kinds
        // of symbolic link.
        Folder f;
        f.write(u"a.url"_s, shortcut("http://a/"));
        // A dot-file the clear must keep.
        f.write(u".desktop.ini"_s, "kept");
        // A dot-folder the clear must keep, together with its contents.
        f.write(u".hidden/x.url"_s, "kept");
        // A nested tree the clear removes whole.
        f.write(u"Sub/Deeper/y.url"_s, "gone");
        QDir().mkpath(f.outside());
        QVERIFY(testfiles::writeFile(f.outside() + u"/precious"_s, "outside"));
        // A link inside a subfolder that leads out; clearing Sub must remove the link without
        // entering it.
        QVERIFY(QFile::link(f.outside(), f.file(u"Sub/escape"_s)));
        QVERIFY(QFile::link(f.outside(), f.file(u"top-link"_s)));
        // A dangling link: its target does not exist.
        QVERIFY(QFile::link(f.file(u"gone"_s), f.file(u"dangling"_s)));

        BookmarkNode root(makeRootRecord());
        addBookmark(root, u"new"_s, u"http://new/"_s);
        // Replace clears before it writes.
        QCOMPARE(write(root, f.path(), ExportMode::Replace), QString());
        // Only the dot-entries and the new shortcut remain; every symbolic link and the Sub tree
        // are gone.
        QCOMPARE(QDir(f.path()).entryList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({ u".desktop.ini"_s, u".hidden"_s, u"new.url"_s }));
        // The clear did not reach through either link into outside.
        QCOMPARE(testfiles::readFile(f.outside() + u"/precious"_s), QByteArray("outside"));
    }

    // A clear goes on past what it cannot delete, and the tree is written all the same: the user is not
    // left with an emptied folder. The writer tells what is left.
    void clearThatCannotDeleteStillWrites()
    {
        // Old.url, Gone and Stuck/free.url can all be deleted; only Stuck/Held/held.url cannot.
        Folder f;
        f.write(u"Old.url"_s, shortcut("http://old/"));
        f.write(u"Gone/x.url"_s, shortcut("http://x/"));
        // The held file stands alone in its folder: for an ordinary user it is kept by that folder
        // being read-only.
        f.write(u"Stuck/Held/held.url"_s, shortcut("http://held/"));
        f.write(u"Stuck/free.url"_s, shortcut("http://free/"));
        // The helper marks the file so a delete fails; the guard must stay alive until the clear
        // has run.
        const testfiles::UndeletableFile held(f.file(u"Stuck/Held/held.url"_s));
        // Without that the clear would simply work, so the test has no case to check.
        if (!held.isSet())
            QSKIP("this file system cannot keep a file from being deleted");

        BookmarkNode root(makeRootRecord());
        addBookmark(*addCategory(root, u"Mine"_s), u"Docs"_s, u"http://docs/"_s);
        addBookmark(root, u"New"_s, u"http://new/"_s);
        FavoritesWriteReport report;
        // The write returns no error even though the clear was not complete.
        QCOMPARE(writeFavoritesFolder(root, f.path(), ExportMode::Replace, report), QString());
        const QStringList left = report.notDeleted;
        // Only the top-level entry that still holds something is named, not the full path down to
        // held.url.
        QCOMPARE(left, QStringList { u"Stuck"_s });
        // The new tree is written next to what remained.
        QCOMPARE(entriesOf(f.path()), QStringList({ u"Mine"_s, u"New.url"_s, u"Stuck"_s }));
        // free.url was removed from Stuck; only Held remains there.
        QCOMPARE(entriesOf(f.file(u"Stuck"_s)), QStringList { u"Held"_s });
        // The undeletable file is still in place.
        QCOMPARE(entriesOf(f.file(u"Stuck/Held"_s)), QStringList { u"held.url"_s });
        // A new shortcut has the right link, so the write after the failed clear worked.
        QCOMPARE(internetShortcutLink(testfiles::readFile(f.file(u"Mine/Docs.url"_s))), u"http://docs/"_s);

        // Builds the text shown to the user from the folder and the report's list.
        const QString message = notClearedMessage(f.path(), left);
        QVERIFY2(message.startsWith(u"The Favorites folder \""_s + f.path() + u"\" could not be emptied"_s),
                 qPrintable(message));
        // The message ends by naming what is still there, in double quotes.
        QVERIFY(message.endsWith(u"Still there: \"Stuck\"."_s));
        // Twelve names, more than the message lists one by one.
        QStringList many;
        for (int i = 0; i < 12; ++i)
            many << u"e%1"_s.arg(i);
        // Ten names are given (e0 to e9) and the other two are only counted.
        QVERIFY(notClearedMessage(f.path(), many).endsWith(u"\"e9\", and 2 more."_s));
    }

    // Nothing is written through a symbolic link, neither a folder's nor a shortcut's; the categories
    // beside a linked folder are written all the same, and the message names the link and says why.
    void symbolicLinksAreLeftAloneAndTheRestWritten()
    {
        // A Visible link to outside, and a Top.url link to a file in outside, stand where the
        // export would write.
        Folder f;
        QDir().mkpath(f.outside());
        // The link to outside is named like the category the export will write.
        QVERIFY(QFile::link(f.outside(), f.file(u"Visible"_s)));
        // A shortcut name that is a link to a file in outside that does not exist.
        QVERIFY(QFile::link(f.outside() + u"/target.url"_s, f.file(u"Top.url"_s)));
        BookmarkNode root(makeRootRecord());
        addBookmark(root, u"Top"_s, u"http://top/"_s);
        // This category's folder is the link, so its contents must not be written.
        addBookmark(*addCategory(root, u"Visible"_s), u"x"_s, u"http://x/"_s);
        // Categories after the link, to show the walk goes on past it.
        BookmarkNode *after = addCategory(root, u"After"_s);
        addBookmark(*addCategory(*after, u"Inner"_s), u"y"_s, u"http://y/"_s);
        addBookmark(root, u"Last"_s, u"http://last/"_s);

        const QString link = f.file(u"Visible"_s);
        // No error; only the folder link is reported, by its full path, and nothing is reported
        // for the Top.url file link.
        QCOMPARE(write(root, f.path(), ExportMode::Merge), u" | links: "_s + link);
        // Nothing was written through either link: outside is still empty.
        QCOMPARE(QDir(f.outside()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // Top.url is still a link, not replaced by a file.
        QVERIFY(QFileInfo(f.file(u"Top.url"_s)).isSymLink());
        // A nested category after the link is written.
        QCOMPARE(internetShortcutLink(testfiles::readFile(f.file(u"After/Inner/y.url"_s))), u"http://y/"_s);
        // A top-level bookmark after the link is written.
        QCOMPARE(internetShortcutLink(testfiles::readFile(f.file(u"Last.url"_s))), u"http://last/"_s);

        // The run goes on past it and tells the user.
        BrowserPaths paths;
        // The store finds the Favorites folder through this field.
        paths.ExplorerFavoritesPath = f.path();
        // Runs the same Merge through the store, as a run would.
        const StepResult result
            = makeExchangeStore(StoreFormat::FavoritesFolder, paths)->write(root, ExportMode::Merge);
        // A link left alone makes the step Incomplete, not failed.
        QCOMPARE(result.outcome, StepResult::Outcome::Incomplete);
        // The text is the store's message for the links, built from the report.
        QCOMPARE(result.text, linksLeftAloneMessage({ link }));
        QVERIFY2(result.text.startsWith(u"The folder \""_s + link
                                        + u"\" is a symbolic link, so it was left alone"_s),
                 qPrintable(result.text));
        // With two links the message switches to its plural wording.
        QVERIFY(
            linksLeftAloneMessage({ u"/a"_s, u"/b"_s }).startsWith(u"These folders are symbolic links"_s));
    }

    // A tree nested past the system's path limit (300 folders with 20-character names: a path of about
    // 6.3 KB) is exported, read back and cleared whole.
    void treesPastThePathLimitAreWholeBothWays()
    {
        // 20 characters, plus one per separator, gives about 21 bytes a level.
        const QString name = u"Deep folder level 01"_s;
        // 300 levels of about 21 bytes each, roughly 6300 bytes.
        constexpr int levels = 300;
        // Builds 300 nested categories, each named the same.
        BookmarkNode root(makeRootRecord());
        BookmarkNode *node = &root;
        for (int level = 0; level < levels; ++level)
            node = addCategory(*node, name);
        // The bookmark at the very bottom of the chain.
        addBookmark(*node, u"deep"_s, u"http://deep/"_s);
        // A top-level bookmark next to the chain.
        addBookmark(root, u"top"_s, u"http://top/"_s);

        Folder f;
        // A Merge into an empty folder creates the whole chain.
        QCOMPARE(write(root, f.path(), ExportMode::Merge), QString());
        BookmarkNode back;
        QCOMPARE(readFavoritesFolder(f.path(), back, 1), QString());
        // The trees match as text, so the deep bookmark came back at the right depth.
        QCOMPARE(describe(back), describe(root));

        // A folder made elsewhere, past the limit too, comes in whole.
        Folder other;
        // This chain is made through relative descriptors by makeDeepChain, not by the writer
        // under test.
        QVERIFY(makeDeepChain(other.path(), name, levels, "http://bottom/"));
        BookmarkNode read;
        // The reader must reach the bottom of a chain it did not create.
        QCOMPARE(readFavoritesFolder(other.path(), read, 1), QString());
        // Walks the read tree down one child per level.
        const BookmarkNode *deepest = &read;
        for (int level = 0; level < levels; ++level) {
            // Each level holds only the next folder.
            QCOMPARE(deepest->childCount(), 1);
            deepest = deepest->child(0);
            // Each folder's name comes back unchanged.
            QCOMPARE(deepest->record.CategoryName, name);
        }
        // The deepest folder holds only the shortcut.
        QCOMPARE(deepest->childCount(), 1);
        // Its link survived the round trip.
        QCOMPARE(deepest->child(0)->record.Link, u"http://bottom/"_s);

        // Replacing clears the whole chain first.
        BookmarkNode small(makeRootRecord());
        addBookmark(small, u"only"_s, u"http://only/"_s);
        // Replace must clear all 300 levels before writing, even past the path limit.
        QCOMPARE(write(small, other.path(), ExportMode::Replace), QString());
        // Only the new shortcut is left.
        QCOMPARE(entriesOf(other.path()), QStringList { u"only.url"_s });
        // An empty list from ClearFolder means nothing was left behind.
        QCOMPARE(ClearFolder(f.path()), QStringList());
        // The first tree is cleared too, so Folder's destructor finds nothing to do.
        QCOMPARE(entriesOf(f.path()), QStringList());
    }

    // A sub-folder that cannot be listed refuses the whole store, with its reason: the store comes in
    // whole or not at all.
    void unreadableFolderRefusesTheStore()
    {
        // Only the Locked subfolder is made unreadable; the rest of the tree can be read.
        Folder f;
        f.write(u"Open/a.url"_s, shortcut("http://a/"));
        f.write(u"Open/Locked/b.url"_s, shortcut("http://b/"));
        const QString locked = f.file(u"Open/Locked"_s);
        BookmarkNode staging;
        // Staging already holds a bookmark, to show a failed read adds nothing to it.
        addBookmark(staging, u"kept"_s, u"http://kept/"_s);
        // The helper reports whether permission bits are enforced here; if not, the failure cannot
        // be produced.
        const testfiles::PermissionsApply permissions;
        if (!permissions.isSet())
            QSKIP("file permissions cannot be made to apply here");
        // Write permission only, so the folder can be neither listed nor entered.
        QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
        const QString error = readFavoritesFolder(f.path(), staging, 1);
        // The permissions are restored before any check, so a failed check still leaves a tree the
        // Folder destructor can clear.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The error names the folder and gives the system's reason.
        QCOMPARE(error, u"The folder \""_s + locked + u"\" cannot be read. Permission denied"_s);
        // Staging holds only its first bookmark: nothing from the good folders was added.
        QCOMPARE(describe(staging), u"kept=http://kept/"_s);
    }

    // A folder or file that cannot be made stops the export with the system's reason.
    void writeFailuresGiveTheirReason_data()
    {
        // A file that already exists where the category's folder would go.
        QTest::addColumn<QString>("inTheWay"); // a file where the category's folder would be
        QTest::addColumn<bool>("readOnly"); // the Favorites folder cannot be written
        QTest::addColumn<QString>("expected"); // @ stands for the Favorites folder
        // Both rows fail on the same folder, for a different reason each.
        QTest::newRow("a file in the folder's way")
            << u"Mine"_s << false << u"Cannot create folder \"@/Mine\". File exists"_s;
        QTest::newRow("a read-only folder")
            << QString() << true << u"Cannot create folder \"@/Mine\". Permission denied"_s;
    }
    // Runs one failing export per row and compares its message.
    void writeFailuresGiveTheirReason()
    {
        QFETCH(QString, inTheWay);
        QFETCH(bool, readOnly);
        QFETCH(QString, expected);
        Folder f;
        // The file takes the place of the Mine folder.
        if (!inTheWay.isEmpty())
            f.write(inTheWay, "not a folder");
        BookmarkNode root(makeRootRecord());
        addBookmark(*addCategory(root, u"Mine"_s), u"Docs"_s, u"http://docs/"_s);
        const testfiles::PermissionsApply permissions;
        if (!permissions.isSet())
            QSKIP("file permissions cannot be made to apply here");
        // The old permissions are saved here and restored before the compare.
        const QFile::Permissions was = QFile::permissions(f.path());
        if (readOnly)
            QVERIFY(QFile::setPermissions(f.path(), QFile::ReadOwner | QFile::ExeOwner));
        const QString error = write(root, f.path(), ExportMode::Merge);
        QFile::setPermissions(f.path(), was);
        // The @ in the expected text becomes the real path before the compare.
        QCOMPARE(error, expected.replace(u'@', f.path()));
    }

    // Checks three failures: a missing folder for reading, a missing folder for writing, and a
    // folder standing where a shortcut file must go.
    void failures()
    {
        Folder f;
        BookmarkNode root(makeRootRecord());
        // A missing folder is an error on read.
        QVERIFY(readFavoritesFolder(f.file(u"missing"_s), root, 0).startsWith(u"The folder \""_s));
        // A missing folder is an error on write too; it is not created.
        QVERIFY(write(root, f.file(u"missing"_s), ExportMode::Merge).startsWith(u"The folder \""_s));
        // A folder named like the shortcut blocks the file.
        QDir().mkpath(f.file(u"Taken.url"_s));
        addBookmark(root, u"Taken"_s, u"http://t/"_s);
        // The shortcut file cannot be created, so the write fails.
        QVERIFY(write(root, f.path(), ExportMode::Merge).startsWith(u"Cannot create file \""_s));
    }
};

// Runs the tests with no GUI.
QTEST_GUILESS_MAIN(TestFavoritesFolder)
#include "tst_favoritesfolder.moc"
