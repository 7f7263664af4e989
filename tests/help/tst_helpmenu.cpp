/*
 * Checks the Help menu's items and what each one hands to the shell or the program launcher, using
 * fake shell and launcher objects that record requests instead of acting on them. Most tests build
 * a HelpMenu on a plain parent widget, trigger one action and compare the recorded shell requests
 * or program starts with an expected list. The third constructor argument carries, in the order
 * these tests fill it, the program folder, the version text and a function returning the default
 * browser path. The last test goes through the main window, to check that its help button drops
 * the same menu below itself and that the items reach the window's services.
 */
#include "controls/RzBmpBtn.h"
#include "main/dialogs/tfabout.h"
#include "main/window/helpmenu.h"
#include "main/window/tform1.h"
#include "platform/fakes/fakeprogramlauncher.h"
#include "platform/fakes/fakeservices.h"
#include "platform/fakes/fakeshell.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace vellumite;

using Kind = ShellRequest::Kind;
using Start = FakeProgramLauncher::Start;

class TestHelpMenu : public QObject
{
    Q_OBJECT

private slots:
    void itemsInOrder();
    void contentsOpensTheHelpFileWhenPresent_data();
    void contentsOpensTheHelpFileWhenPresent();
    void supportOpensTheFixedMail();
    void webPageNeedsTheDefaultBrowser_data();
    void webPageNeedsTheDefaultBrowser();
    void aboutRunsModallyAndIsFreed();
    void helpButtonDropsTheMenu();
};

void TestHelpMenu::itemsInOrder()
{
    FakeShell shell;
    FakeProgramLauncher launcher;
    QWidget window;
    HelpMenu menu(shell, launcher, {}, &window);

    QStringList captions;
    for (const QAction *action : menu.PopupMenuHelp->actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    QCOMPARE(captions, (QStringList { u"Contents"_s, u"Support"_s, u"Web page"_s, u"-"_s, u"About"_s }));
    QCOMPARE(menu.Contents1->shortcut(), QKeySequence(Qt::Key_F1));
    for (const QAction *action : menu.PopupMenuHelp->actions())
        QVERIFY(action->isEnabled());
}

void TestHelpMenu::contentsOpensTheHelpFileWhenPresent_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("opens");

    QTest::newRow("help file present") << u"Help.chm"_s << true;
    QTest::newRow("help file removed") << QString() << false;
    // Only the exact name Help.chm counts; a file whose name merely starts with it does not.
    QTest::newRow("other name only") << u"help.chm.bak"_s << false;
    // The trailing slash makes the test create a folder named Help.chm, which must not be opened
    // as the help file.
    QTest::newRow("folder of that name") << u"Help.chm/"_s << false;
}

void TestHelpMenu::contentsOpensTheHelpFileWhenPresent()
{
    QFETCH(QString, entry);
    QFETCH(bool, opens);

    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    if (entry.endsWith(u'/')) {
        QVERIFY(QDir(programFolder.path()).mkpath(entry));
    } else if (!entry.isEmpty()) {
        QFile file(programFolder.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    FakeShell shell;
    FakeProgramLauncher launcher;
    QWidget window;
    // Only the program folder is given; the version and the browser function stay empty.
    HelpMenu menu(shell, launcher, { programFolder.path(), {}, {} }, &window);
    menu.Contents1->trigger();

    const QList<ShellRequest> expected = opens
        ? QList<ShellRequest> { { Kind::OpenFile, programFolder.filePath(u"Help.chm"_s) } }
        : QList<ShellRequest> {};
    // When the file exists, its full path inside the program folder is sent as one OpenFile
    // request.
    QCOMPARE(shell.requests, expected);
}

void TestHelpMenu::supportOpensTheFixedMail()
{
    FakeShell shell;
    FakeProgramLauncher launcher;
    QWidget window;
    HelpMenu menu(shell, launcher, {}, &window);
    menu.Support1->trigger();

    // Address, then "?subject=" at once, and the subject percent-encoded: a URI holds no raw blanks.
    const QList<ShellRequest> expected {
        { Kind::OpenMailAddress,
          u"mailto:support@vellumite.invalid?subject=Portable%20Vellumite%20-%20support"_s },
    };
    QCOMPARE(shell.requests, expected);
}

void TestHelpMenu::webPageNeedsTheDefaultBrowser_data()
{
    QTest::addColumn<QString>("defaultBrowser");
    QTest::addColumn<QList<Start>>("expected");

    const QStringList page { u"https://vellumite.invalid/"_s };
    QTest::newRow("default browser known")
        << u"/opt/browser/browser"_s << QList<Start> { { u"/opt/browser/browser"_s, page } };
    QTest::newRow("path with blanks")
        << u"/opt/My Browser/run browser"_s << QList<Start> { { u"/opt/My Browser/run browser"_s, page } };
    // An empty browser path starts nothing, and the shell is not used instead, as the isEmpty
    // check below confirms.
    QTest::newRow("no default browser") << QString() << QList<Start> {};
}

void TestHelpMenu::webPageNeedsTheDefaultBrowser()
{
    QFETCH(QString, defaultBrowser);
    QFETCH(QList<Start>, expected);

    FakeShell shell;
    FakeProgramLauncher launcher;
    QWidget window;
    QString browser;
    // The lambda captures browser by reference, so assigning it afterwards changes what the menu
    // sees.
    HelpMenu menu(shell, launcher, { {}, {}, [&browser] { return browser; } }, &window);
    // The browser is read when the item is chosen, not when the menu is made.
    browser = defaultBrowser;
    menu.Homepage1->trigger();
    QCOMPARE(launcher.starts, expected);
    QVERIFY(shell.requests.isEmpty());
}

void TestHelpMenu::aboutRunsModallyAndIsFreed()
{
    FakeShell shell;
    FakeProgramLauncher launcher;
    QWidget window;
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HelpMenu menu(shell, launcher, { {}, u"2.5.1"_s, [] { return u"/usr/bin/browser"_s; } }, &window);

    QPointer<TfAbout> seen;
    QString version;
    bool modal = false;
    // Parented to the window and posted with zero delay, so it runs inside the About dialog's
    // modal loop that trigger() starts.
    QTimer::singleShot(0, &window, [&] {
        seen = menu.fAbout;
        if (TfAbout *about = menu.fAbout.data()) {
            version = about->lbVersion->text();
            modal = about->isModal() && about->isVisible();
            // Clicking this label starts the default browser with the web page, as the launcher
            // check at the end shows.
            QTest::mouseClick(about->TntLabel4, Qt::LeftButton);
            about->close();
        }
    });
    // Returns only after the dialog's modal loop ends.
    menu.About1->trigger();

    QVERIFY(modal);
    QCOMPARE(version, u"Version: 2.5.1"_s);
    // Both QPointers are null, so the dialog was deleted when it closed, not merely hidden.
    QVERIFY(seen.isNull());
    QVERIFY(menu.fAbout.isNull());
    const QList<Start> expected { { u"/usr/bin/browser"_s, { u"https://vellumite.invalid/"_s } } };
    QCOMPARE(launcher.starts, expected);
}

void TestHelpMenu::helpButtonDropsTheMenu()
{
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    FakeServices fakes = makeFakeServices();
    TForm1 form;
    // Wires the fake services and the program folder into the window before it is shown; the
    // folder is empty, so no help file exists.
    form.FormCreate(fakes.services, programFolder.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    HelpMenu *help = form.helpMenu();
    QVERIFY(!help->Contents1->icon().isNull());
    QVERIFY(!help->Support1->icon().isNull());
    QVERIFY(help->Homepage1->icon().isNull());
    QVERIFY(help->About1->icon().isNull());

    bool shown = false;
    QPoint shownAt;
    // Runs inside the popup's own loop, started by the button click, while the menu is still
    // visible.
    QTimer::singleShot(0, help->PopupMenuHelp, [&] {
        shown = help->PopupMenuHelp->isVisible();
        shownAt = help->PopupMenuHelp->pos();
        help->Support1->trigger();
        help->PopupMenuHelp->close();
    });
    QTest::mouseClick(form.btHelp(), Qt::LeftButton);

    QVERIFY(shown);
    // The menu opens at the button's bottom edge, shifted one pixel to the left.
    QCOMPARE(shownAt, form.btHelp()->mapToGlobal(QPoint(-1, form.btHelp()->height())));
    // The items reach the services; without a help file "Contents" starts nothing, and the web page goes
    // to the detected default browser.
    form.Contents1Click();
    // Set after creation; the web page item reads it only when triggered.
    form.browserPaths().DefaultBrowser.Caption = u"/usr/bin/browser"_s;
    help->Homepage1->trigger();
    QCOMPARE(fakes.launcher->starts,
             (QList<Start> { { u"/usr/bin/browser"_s, { u"https://vellumite.invalid/"_s } } }));
    const QList<ShellRequest> expected {
        { Kind::OpenMailAddress,
          u"mailto:support@vellumite.invalid?subject=Portable%20Vellumite%20-%20support"_s },
    };
    // The only shell request is the Support mail triggered while the menu was open.
    QCOMPARE(fakes.shell->requests, expected);
}

QTEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
