/*
 * Runs the built program end to end on an X display. The test sets up a temporary HOME with a
 * Firefox profile, a program folder holding a saved bookmark tree, and a runtime folder, then
 * starts the program there. It clicks through the Export dialog with xdotool and then reads the
 * profile's places database to compare what was stored. The helpers in the anonymous namespace
 * wrap xdotool searches and clicks and build the tree file the program loads.
 */
#include "base/sqlite/sqlitedatabase.h"
#include "base/sqlite/sqlitestatement.h"
#include "exchange/core/firefoxurl.h"
#include "main/core/bookmarkfile.h"
#include "main/core/programsettings.h"
#include "tests/common/testfiles.h"
#include "tests/common/windowmanager.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

// What xdotool prints, one line an item.
QStringList xdotoolLines(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    process.waitForFinished();
    // Empty lines are dropped, so a search that finds nothing gives an empty list rather than one
    // empty entry.
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The shown windows named exactly `name`, once there are at least `count` of them within 20 s.
QStringList waitForWindows(const QString &name, int count = 1)
{
    const QDeadlineTimer deadline(20000);
    QStringList windows;
    while (!deadline.hasExpired()) {
        // The name is anchored at both ends, so a window whose title only contains `name` is not
        // counted.
        windows = xdotoolLines({ u"search"_s, u"--onlyvisible"_s, u"--name"_s, u'^' + name + u'$' });
        if (windows.size() >= count)
            return windows;
        QTest::qWait(100);
    }
    // On timeout the result is empty even if some windows were found, and the callers test only
    // for emptiness or an exact count.
    return {};
}

// A left click at a point of a window's client area, as the user's mouse makes it.
void clickIn(const QString &window, int x, int y)
{
    xdotool({ u"mousemove"_s, u"--window"_s, window, QString::number(x), QString::number(y) });
    // The pauses give the pointer time to arrive and the program time to handle the click before
    // the next step.
    QTest::qWait(200);
    xdotool({ u"click"_s, u"1"_s });
    QTest::qWait(300);
}

// Builds a tree with one expanded root holding a bookmark for each pair, in the given order, and
// returns it in the program's file form.
QByteArray bookmarkTreeFile(const QList<std::pair<QString, QString>> &links)
{
    BookmarkTree tree;
    BookmarkNode *root = tree.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
    root->setState(NodeState::Expanded, true);
    for (const auto &[title, link] : links)
        root->appendChild(std::make_unique<BookmarkNode>(makeBookmarkRecord(title, link, 1)));
    return BookmarkFile::save(tree);
}

} // namespace

// The built program, started as a user starts it, exports its tree through the Export dialog into the
// places database of a Firefox profile that Firefox made: the links land in Firefox's own form, and the
// one longer than Firefox keeps in a bookmark is left out and told in a message.
class TestPlacesExportProcess : public WindowManagedTest
{
    Q_OBJECT

public:
    TestPlacesExportProcess()
        : WindowManagedTest({ u"xdotool"_s })
    { }

private slots:
    void exportThroughTheDialogStoresFirefoxsForm()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        for (const QString &folder :
             { u"program"_s, u"run"_s, u"home/.config/mozilla/firefox/test.default"_s })
            QVERIFY(root.mkpath(folder));
        // Gives the runtime folder owner-only access, the mode expected of XDG_RUNTIME_DIR.
        QFile::setPermissions(root.filePath(u"run"_s),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The relative profile path points Firefox profile lookup at test.default beneath the
        // temporary HOME.
        QVERIFY(testfiles::writeFile(root.filePath(u"home/.config/mozilla/firefox/profiles.ini"_s),
                                     "[Profile0]\nName=default\nIsRelative=1\nPath=test.default\n\n"
                                     "[General]\nStartWithLastProfile=1\nVersion=2\n"));
        const QString places = root.filePath(u"home/.config/mozilla/firefox/test.default/places.sqlite"_s);
        QVERIFY(QFile::copy(QStringLiteral(VELLUMITE_TEST_DATA "/places/esr153-places.sqlite"), places));
        // The copy gets owner read and write permission so the export can write into it, whatever
        // mode the test data file had.
        QFile::setPermissions(places, QFile::ReadOwner | QFile::WriteOwner);

        // "data:text/plain," is 16 characters, so `longest` is exactly FirefoxBookmarkUrlMaxLength
        // characters long, and "Too long" below is one character past that limit.
        const QString longest = u"data:text/plain,"_s + QString(FirefoxBookmarkUrlMaxLength - 16, u'a');
        QVERIFY(testfiles::writeFile(root.filePath(u"program/Bookmarks.lkb"_s),
                                     bookmarkTreeFile({ { u"Arabic"_s, u"https://ar.example/سلام"_s },
                                                        { u"IDN"_s, u"https://BÜCHER.example/"_s },
                                                        { u"Longest"_s, longest },
                                                        { u"Space"_s, u"https://space.example/a b"_s },
                                                        { u"Too long"_s, longest + u'a' },
                                                        { u"Upper"_s, u"HTTP://UPPER.EXAMPLE/Path"_s } })));
        // The copy sits in the program folder beside Bookmarks.lkb, where it looks for its tree.
        const QString program = root.filePath(u"program/PortableVellumite"_s);
        QVERIFY(QFile::copy(QString::fromUtf8(VELLUMITE_PROGRAM), program));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, root.filePath(u"home"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, root.filePath(u"run"_s));
        // With XDG_CONFIG_HOME unset, configuration lookups fall back to .config under the
        // temporary HOME.
        env.remove(u"XDG_CONFIG_HOME"_s);
        // xcb puts the windows on the X display that xdotool searches and clicks.
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        // The guard ends the program even when a check below returns from the test early.
        const auto stop = qScopeGuard([&] {
            process.terminate();
            if (!process.waitForFinished(10000))
                process.kill();
        });

        const QStringList main = waitForWindows(ApplicationTitle);
        QVERIFY2(!main.isEmpty(), "the main window did not come up");
        // This pause lets the window settle before a click at fixed client coordinates.
        QTest::qWait(500);
        clickIn(main.first(), 128, 33); // the toolbar's "Export bookmarks"
        const QStringList dialog = waitForWindows(u"Export"_s);
        QVERIFY2(!dialog.isEmpty(), "the Export dialog did not come up");
        QTest::qWait(300);
        clickIn(dialog.first(), 18, 37); // the Firefox row's check box
        clickIn(dialog.first(), 274, 204); // "Export"
        // The message that names what was left out comes up over the main window.
        QVERIFY2(waitForWindows(ApplicationTitle, 2).size() == 2, "no message came up");

        {
            // The block closes the statement and the database before the keys below close the
            // windows.
            sqlite::Database db = sqlite::Database::openForeign(places, sqlite::OpenMode::ReadOnly);
            sqlite::Statement rows
                = db.prepare("SELECT b.title, p.url FROM moz_bookmarks b JOIN moz_places p "
                             "ON p.id = b.fk WHERE b.parent = 2 AND b.id > 15 ORDER BY b.position");
            QStringList stored;
            while (rows.step())
                stored << rows.textAt(0) + u' ' + rows.textAt(1).left(50);
            // The expected rows show the stored forms: the Arabic path is percent-encoded as
            // UTF-8, the IDN host is in punycode, the space becomes %20, and scheme and host are
            // lowercased while the path keeps its case. The over-long link is absent.
            QCOMPARE(stored,
                     QStringList({ u"Arabic https://ar.example/%D8%B3%D9%84%D8%A7%D9%85"_s,
                                   u"IDN https://xn--bcher-kva.example/"_s, u"Longest "_s + longest.left(50),
                                   u"Space https://space.example/a%20b"_s,
                                   u"Upper http://upper.example/Path"_s }));
        }
        // Return answers the message box and Escape closes what the export left open before the
        // guard terminates the program.
        xdotool({ u"key"_s, u"Return"_s });
        QTest::qWait(300);
        xdotool({ u"key"_s, u"Escape"_s });
    }
};

QTEST_MAIN(TestPlacesExportProcess)
#include "tst_placesexportprocess.moc"
