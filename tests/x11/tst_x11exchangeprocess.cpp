// The real program's import and export, reached from its toolbar on a real X server with a window
// manager, with the keys and clicks of a user: a Favorites shortcut whose name a Windows program wrote in
// its code page, and a link of a megabyte, go out to the Favorites folder and the Opera hotlist and come
// back whole.

#include "exchange/core/favoritesfolder.h"
#include "exchange/core/operahotlist.h"
#include "main/core/bookmarkfile.h"
#include "tests/common/testfiles.h"
#include "tests/common/windowmanager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

const QString MainTitle = u"^Vellumite Portable Edition$"_s;
const QString WineUser = u"vellumite"_s;

QStringList xdotoolLines(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList visibleWindows(const QString &title)
{
    return xdotoolLines({ u"search"_s, u"--onlyvisible"_s, u"--name"_s, title });
}

// Every entry below `parent` in tree order: its categories' names, its own name and a bookmark's link.
QStringList entries(const BookmarkNode &parent, const QString &prefix = QString())
{
    QStringList list;
    for (int row = 0; row < parent.childCount(); ++row) {
        const BookmarkNode &child = *parent.child(row);
        const QString name = prefix + child.record.name();
        if (child.record.IsCategory)
            list << name + u" >"_s << entries(child, name + u" > "_s);
        else
            list << name + u" = "_s + child.record.Link;
    }
    return list;
}

QString photoLink()
{
    const QString start = u"data:image/png;base64,"_s;
    return start + QString(1048599 - start.size(), u'B');
}

bool writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

} // namespace

class TestX11ExchangeProcess : public WindowManagedTest
{
    Q_OBJECT

public:
    TestX11ExchangeProcess()
        : WindowManagedTest({ u"xdotool"_s })
    { }

private:
    // Opens the dialog from the toolbar button, ticks both rows (Internet Explorer, Opera) with Space,
    // sets the merge box, presses the button with Space and closes the dialog with Escape once the run
    // has ended (Escape is refused while it lasts).
    void runFromToolbar(const QString &mainWindow, bool import, bool merge)
    {
        const QString dialogTitle = import ? u"^Import$"_s : u"^Export$"_s;
        // The buttons stand on the banner: Import bookmarks from x 4, Export bookmarks from x 88.
        xdotool({ u"mousemove"_s, u"--window"_s, mainWindow, import ? u"45"_s : u"130"_s, u"40"_s });
        xdotool({ u"click"_s, u"1"_s });
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(dialogTitle).size(), 1, 10000);
        const QString dialog = visibleWindows(dialogTitle).constFirst();
        QTRY_VERIFY(xdotoolLines({ u"getactivewindow"_s }).contains(dialog));
        xdotool({ u"key"_s, u"--delay"_s, u"100"_s, u"space"_s, u"Down"_s, u"space"_s, u"Tab"_s });
        if (!merge)
            xdotool({ u"key"_s, u"space"_s });
        xdotool({ u"key"_s, u"--delay"_s, u"100"_s, u"Tab"_s, u"space"_s });
        QDeadlineTimer deadline(60000);
        while (!visibleWindows(dialogTitle).isEmpty() && !deadline.hasExpired()) {
            xdotool({ u"key"_s, u"Escape"_s });
            QTest::qWait(300);
        }
        QVERIFY2(visibleWindows(dialogTitle).isEmpty(), "the dialog did not close after its run");
        // Nothing went wrong: no message stands beside the main window.
        QCOMPARE(visibleWindows(MainTitle).size(), 1);
    }

private slots:
    void favoritesAndHotlistRoundTrip()
    {
        QTemporaryDir folder;
        QTemporaryDir home;
        QTemporaryDir runtime;
        QVERIFY(folder.isValid() && home.isValid() && runtime.isValid());
        const QString program = folder.filePath(u"PortableVellumite"_s);
        QVERIFY(QFile::copy(QStringLiteral(VELLUMITE_PROGRAM), program));

        // The program's tree: a picture kept as a link of 1,048,599 characters among ordinary ones.
        {
            BookmarkTree tree;
            BookmarkNode *root
                = tree.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
            BookmarkNode *pictures
                = root->appendChild(std::make_unique<BookmarkNode>(makeCategoryRecord(u"Pictures"_s)));
            pictures->appendChild(
                std::make_unique<BookmarkNode>(makeBookmarkRecord(u"Photo"_s, photoLink(), 0)));
            pictures->appendChild(std::make_unique<BookmarkNode>(
                makeBookmarkRecord(u"plain"_s, u"http://plain.example/"_s, 0)));
            QCOMPARE(BookmarkFile::saveToFile(tree, folder.filePath(u"Bookmarks.lkb"_s)), QString());
        }
        // The stores: a Favorites folder under Wine holding a shortcut a Windows program named in
        // Windows-1252, and an empty Opera hotlist.
        const QString favorites = home.path() + u"/.wine/drive_c/users/"_s + WineUser + u"/Favorites"_s;
        QVERIFY(QDir().mkpath(favorites));
        QVERIFY(writeRaw(QFile::encodeName(favorites) + "/caf\xE9-latin1.url",
                         "[InternetShortcut]\r\nURL=http://caf\xE9.example/\r\n"));
        const QString hotlist = home.path() + u"/.opera/bookmarks.adr"_s;
        QVERIFY(QDir().mkpath(home.path() + u"/.opera"_s));
        QVERIFY(testfiles::writeFile(hotlist, "Opera Hotlist version 2.0\r\n\r\n"));

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"USER"_s, WineUser);
        environment.insert(u"WINEPREFIX"_s, home.path() + u"/.wine"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/.config"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(MainTitle).size(), 1, 15000);
        const QString mainWindow = visibleWindows(MainTitle).constFirst();
        QTRY_VERIFY(xdotoolLines({ u"getactivewindow"_s }).contains(mainWindow));

        // Import, merging: the shortcut comes in as "café-latin1".
        runFromToolbar(mainWindow, true, true);
        // Export without merging: the folder is emptied and written, the hotlist replaced.
        runFromToolbar(mainWindow, false, false);

        const QStringList expected { u"Pictures >"_s, u"Pictures > Photo = "_s + photoLink(),
                                     u"Pictures > plain = http://plain.example/"_s,
                                     u"caf\u00E9-latin1 = http://caf\u00E9.example/"_s };
        BookmarkNode fromHotlist;
        QCOMPARE(readOperaHotlist(hotlist, fromHotlist, 0), QString());
        QCOMPARE(entries(fromHotlist), expected);
        BookmarkNode fromFavorites;
        QCOMPARE(readFavoritesFolder(favorites, fromFavorites, 0), QString());
        QCOMPARE(entries(fromFavorites), expected);
        // Every name written is UTF-8; the shortcut named in Windows-1252 went with the emptying.
        QCOMPARE(QDir(favorites).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({ u"Pictures"_s, u"caf\u00E9-latin1.url"_s }));
        QVERIFY(!QFile::exists(QFile::decodeName(QFile::encodeName(favorites) + "/caf\xE9-latin1.url")));

        // Import of both without merging: the tree becomes what the stores hold, the long link whole.
        runFromToolbar(mainWindow, true, false);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitCode(), 0);
        BookmarkTree saved;
        QCOMPARE(BookmarkFile::loadFromFile(saved, folder.filePath(u"Bookmarks.lkb"_s)), QString());
        QCOMPARE(saved.topLevel().childCount(), 1);
        QCOMPARE(entries(*saved.topLevel().child(0)), expected);
    }
};

QTEST_GUILESS_MAIN(TestX11ExchangeProcess)
#include "tst_x11exchangeprocess.moc"
