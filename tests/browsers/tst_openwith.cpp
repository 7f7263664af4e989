/*
 * Tests the main window's open-with browser handling against fake system services. init registers
 * Firefox through an app-paths entry as the default browser, and Opera through an uninstall entry
 * with its install location. Every launch lands in a fake launcher that records the program and
 * its arguments. Each test builds a TForm1 over one temporary folder and checks which browser the
 * settings and lookup yield, which menu items show, what the focused bookmark starts under each
 * gesture, and what the status bar reports.
 */
#include "base/inifile.h"
#include "main/core/openlink.h"
#include "main/tree/bookmarkmodel.h"
#include "main/window/statusbar.h"
#include "main/window/tform1.h"
#include "platform/fakes/fakeservices.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

// The fake lookup reports both paths as existing files, and the launcher is expected to start
// exactly these paths.
const QString Firefox = u"/opt/firefox/firefox"_s;
const QString Opera = u"/opt/opera/opera"_s;

// A category starts from the root record and a plain bookmark from a default TBookmark; name and
// link are then set on either.
std::unique_ptr<BookmarkNode> node(const QString &name, const QString &link, bool category)
{
    TBookmark record = category ? makeRootRecord() : TBookmark();
    record.setName(name);
    record.Link = link;
    return std::make_unique<BookmarkNode>(record);
}

// NoBrowser clears the open-with browser and then runs the same command as Command.
enum Gesture { DoubleClick, Enter, Command, NoBrowser };

} // namespace

// The main window on a machine with Firefox (the default browser) and Opera installed.
class TestOpenWith : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole test object and is handed to FormCreate, so files written in one
    // row survive into the next unless init removes them.
    QTemporaryDir m_dir;
    FakeServices m_fakes;
    std::unique_ptr<TForm1> m_form;
    // Not owned: it points into m_fakes and must be taken again whenever m_fakes is replaced.
    FakeProgramLauncher *m_launcher = nullptr;

    // The search is recursive and exact from the first top-level row; with no match, value(0)
    // yields an invalid index, which callers check.
    QModelIndex indexOf(const QString &name) const
    {
        const QModelIndexList found = m_form->model()->match(m_form->model()->index(0, 0), Qt::DisplayRole,
                                                             name, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    void startForm()
    {
        m_form = std::make_unique<TForm1>();
        // The form reads its settings and bookmarks from m_dir and reaches the system only through
        // the fakes.
        m_form->FormCreate(m_fakes.services, m_dir.path());
    }
    // The form with a small tree, on screen.
    void showTree()
    {
        startForm();
        BookmarkModel *model = m_form->model();
        BookmarkNode *root = m_form->tree().firstNode();
        model->insertNode(root, node(u"News"_s, {}, true));
        model->insertNode(root, node(u"Search"_s, u"http://example.org/find?q=a b"_s, false));
        model->insertNode(root, node(u"Odd"_s, u"-new-instance"_s, false));
        // Expanding gives nested rows a visual rect, which the mouse gestures need.
        m_form->VT()->expandAll();
        m_form->show();
        // Mouse and key events are only delivered once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    QString settingsValue() const
    {
        // A fresh IniFile reads what is on disk; "(none)" marks a missing key, and "(unreadable)"
        // a file that would not load.
        IniFile ini(m_dir.filePath(SettingsFileName));
        return ini.load()
            ? ini.readString(SettingsKey::BrowserSection, SettingsKey::OpenWithBrowser, u"(none)"_s)
            : u"(unreadable)"_s;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Rows share m_dir, so files saved by an earlier row are removed to start each row as a
        // first run.
        QFile::remove(m_dir.filePath(SettingsFileName));
        QFile::remove(m_dir.filePath(BookmarkFileName));
        // Fresh fakes, so no recorded starts or lookups carry over between rows.
        m_fakes = makeFakeServices();
        FakeSystemLookup &lookup = *m_fakes.systemLookup;
        lookup.setRegistryString(RegistryRoot::LocalMachine, RegistryKeys::AppPaths + u"Firefox.exe",
                                 u"Path"_s, u"/opt/firefox"_s);
        lookup.setRegistryString(RegistryRoot::LocalMachine, RegistryKeys::Uninstall + u"Opera",
                                 u"DisplayName"_s, u"Opera"_s);
        // The trailing slash in the install location still has to resolve to /opt/opera/opera.
        lookup.setRegistryString(RegistryRoot::LocalMachine, RegistryKeys::Uninstall + u"Opera",
                                 u"InstallLocation"_s, u"/opt/opera/"_s);
        lookup.addFile(Firefox);
        lookup.addFile(Opera);
        lookup.setDefaultBrowser(Firefox);
        m_launcher = m_fakes.launcher;
    }
    void cleanup() { m_form.reset(); }

    // The open-with browser comes from the settings while it exists, else it is the default browser;
    // it is written back at exit and names the icon of every bookmark.
    void openWithBrowserAcrossRuns_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("code");
        QTest::newRow("no settings file") << QByteArray() << Firefox << int(BrowserFirefox);
        QTest::newRow("chosen before")
            << QByteArray("[Browser]\nOpenWithBrowser=/opt/opera/opera\n") << Opera << int(BrowserOpera);
        // /opt/gone/gone is not a file the lookup knows, so the choice falls back to the default
        // browser, Firefox.
        QTest::newRow("chosen browser removed since")
            << QByteArray("[Browser]\nOpenWithBrowser=/opt/gone/gone\n") << Firefox << int(BrowserFirefox);
    }

    void openWithBrowserAcrossRuns()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, expected);
        QFETCH(int, code);
        // An empty row writes no file, which exercises the first run.
        if (!settings.isEmpty()) {
            QFile file(m_dir.filePath(SettingsFileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        startForm();
        QCOMPARE(m_form->browserPaths().OpenWithBrowser, expected);
        QCOMPARE(m_form->browserPaths().DefaultBrowser.Tag, code);

        m_form->model()->insertNode(m_form->tree().firstNode(),
                                    node(u"Example"_s, u"http://example.org/"_s, false));
        // Settings and bookmarks are only written on a successful close; the test relies on both.
        QVERIFY(m_form->closeprogram());
        QCOMPARE(settingsValue(), expected);
        // Destroying the first form before the second start makes the second form read only what
        // the first one saved.
        m_form.reset();

        startForm();
        // The only bookmark inserted was Example, so child 0 is it; its icon index must equal the
        // browser code, for example BrowserOpera in the "chosen before" row.
        const BookmarkNode *saved = m_form->tree().firstNode()->child(0);
        QCOMPARE(saved->record.ImageIndex, code);
    }

    void openWithItems()
    {
        startForm();
        QCOMPARE(m_form->browserPaths().OpenWithBrowser, Firefox);
        QCOMPARE(m_form->browserPaths().DefaultBrowser.Tag, int(BrowserFirefox));
        QStringList all;
        QStringList shown;
        // Hidden items are iterated too: every item needs an icon, but only the browsers the
        // lookup finds are visible.
        const QList<QAction *> items = m_form->Openwith1()->actions();
        for (const QAction *item : items) {
            all << item->objectName();
            if (item->isVisible())
                shown << item->text();
            QVERIFY2(!item->icon().isNull(), qPrintable(item->objectName()));
        }
        QCOMPARE(
            all,
            (QStringList { u"OpenWithIE"_s, u"OpenWithFirefox"_s, u"OpenWithOpera"_s, u"OpenWithSafari"_s,
                           u"OpenWithKMEleon"_s, u"OpenWithMozilla"_s, u"OpenWithNetscape"_s,
                           u"OpenWithAvant"_s, u"OpenWithMaxthon"_s, u"OpenWithTheWorld"_s }));
        QCOMPARE(shown, (QStringList { u"Firefox"_s, u"Opera"_s }));
        QCOMPARE(m_form->Openwith1()->title(), u"Open with"_s);
        QVERIFY(!m_form->Openwith1()->icon().isNull());
    }

    void openFocusedBookmark_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QStringList>("arguments"); // empty: nothing started
        QTest::addColumn<QString>("status");

        // The space stays inside the link, so the launcher must receive it as one unchanged
        // argument.
        const QString link = u"http://example.org/find?q=a b"_s;
        const QString searchStatus = u"Search :::: "_s + link;
        QTest::newRow("double click")
            << u"Search"_s << true << DoubleClick << QStringList { link } << searchStatus;
        QTest::newRow("Enter") << u"Search"_s << true << Enter << QStringList { link } << searchStatus;
        // With Clear the row is current but unselected, and the open command then starts nothing.
        QTest::newRow("focused but not selected")
            << u"Search"_s << false << Command << QStringList() << QString();
        QTest::newRow("category") << u"News"_s << true << Command << QStringList() << QString();
        // Nothing was opened, and the status bar does not say it was.
        QTest::newRow("link that reads as an option") << u"Odd"_s << true << Command << QStringList()
                                                      << linkNotOpenedStatusText(Firefox, u"-new-instance"_s);
        QTest::newRow("no browser set")
            << u"Search"_s << true << NoBrowser << QStringList() << linkNotOpenedStatusText(QString(), link);
    }

    void openFocusedBookmark()
    {
        QFETCH(QString, focused);
        QFETCH(bool, selected);
        QFETCH(Gesture, gesture);
        QFETCH(QStringList, arguments);
        QFETCH(QString, status);

        showTree();
        QTreeView *vt = m_form->VT();
        const QModelIndex index = indexOf(focused);
        QVERIFY(index.isValid());
        // Setting the current index moves focus to the row; the selection flag decides whether it
        // is also selected.
        vt->selectionModel()->setCurrentIndex(index,
                                              selected ? QItemSelectionModel::ClearAndSelect
                                                      | QItemSelectionModel::Rows
                                                       : QItemSelectionModel::Clear);
        vt->setFocus();
        const QPoint centre = vt->visualRect(index).center();
        switch (gesture) {
        case DoubleClick:
            // A real double click delivers a press and release before the double-click event, so a
            // single click is sent first.
            QTest::mouseClick(vt->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(vt->viewport(), Qt::LeftButton, {}, centre);
            break;
        case Enter:
            QTest::keyClick(vt, Qt::Key_Return);
            break;
        case Command:
            m_form->VTDblClick();
            break;
        case NoBrowser:
            m_form->browserPaths().OpenWithBrowser.clear();
            m_form->VTDblClick();
            break;
        }

        // An empty argument list in the data means no program may have been started at all.
        if (arguments.isEmpty())
            QVERIFY(m_launcher->starts.isEmpty());
        else
            QCOMPARE(m_launcher->starts, (QList<FakeProgramLauncher::Start> { { Firefox, arguments } }));
        QCOMPARE(m_form->StatusBar1()->panelText(0), status);
    }

    void openWithChosenBrowser()
    {
        showTree();
        // The chosen browser opens the focused node, selected or not.
        m_form->VT()->selectionModel()->setCurrentIndex(indexOf(u"Search"_s), QItemSelectionModel::Clear);
        m_form->Openwith1()->findChild<QAction *>(u"OpenWithOpera"_s)->trigger();
        QCOMPARE(m_launcher->starts,
                 (QList<FakeProgramLauncher::Start> { { Opera, { u"http://example.org/find?q=a b"_s } } }));
        QCOMPARE(m_form->StatusBar1()->panelText(0), u"Search :::: http://example.org/find?q=a b"_s);
    }
};

QTEST_MAIN(TestOpenWith)
#include "tst_openwith.moc"
