/*
 * Exercises "Check url" on the main window against a fake URL tester whose answers can be held
 * back by a latch. Each test builds a Window fixture with one bookmark made current.
 * whileCheckWindowShows posts a callback that runs inside the modal check window while
 * Checkurl1Click waits in it. Holding the latch keeps a test pending, so the tests can look at the
 * window and the bookmark mid-check, end the window early, then open the latch and let the answer
 * arrive in the background. The last test follows the check menu's enabled states and icons
 * through a run that is started and then stopped.
 */
#include "main/core/linkverification.h"
#include "main/linkcheck/TfrCheckOneURL.h"
#include "main/linkcheck/checklinksmenu.h"
#include "main/tree/bookmarkmodel.h"
#include "main/window/tform1.h"
#include "platform/fakes/fakeservices.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vellumite;

// "Check url" on the main window with a fake tester: the one check window, and the menu's states.
class TestCheckOneUrl : public QObject
{
    Q_OBJECT

private:
    struct Window
    {
        // Members are destroyed in reverse order, so form goes before the fakes and the folder it
        // was given.
        QTemporaryDir folder;
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        BookmarkNode *bookmark = nullptr;

        Window()
        {
            form.FormCreate(fakes.services, folder.path());
            BookmarkNode *root = form.tree().firstNode();
            bookmark = form.model()->insertNode(root,
                                                std::make_unique<BookmarkNode>(makeBookmarkRecord(
                                                    QStringLiteral("a"), QStringLiteral("a.test"), 0)));
            // Starts as broken, so a test can see the state reset to not verified during the check
            // and then set again by the answer.
            bookmark->record.LinkState = LinkBroken;
            // Checkurl1Click acts on the current index, so the new bookmark is made current.
            form.VT()->setCurrentIndex(form.model()->indexFromNode(bookmark));
        }
    };

    // Runs `during` once the modal check window shows, while Checkurl1Click waits in it.
    static void whileCheckWindowShows(Window &w, const std::function<void(TfrCheckOneURL &)> &during)
    {
        QTimer::singleShot(0, [&] {
            // Polls until the check window is the active modal widget, so during gets the window
            // that Checkurl1Click opened.
            QVERIFY(QTest::qWaitFor(
                [] { return qobject_cast<TfrCheckOneURL *>(QApplication::activeModalWidget()); }));
            during(*qobject_cast<TfrCheckOneURL *>(QApplication::activeModalWidget()));
        });
        // Blocks in the modal check window until it closes, either by itself or through during.
        w.form.Checkurl1Click();
    }

private slots:
    void windowClosesByItselfWithTheAnswer()
    {
        Window w;
        w.fakes.urlTester->setAlive("a.test");
        // Holds the tester's answer back until openLatch, so the window stays open.
        w.fakes.urlTester->holdLatch();
        bool sawMarquee = false;
        whileCheckWindowShows(w, [&](TfrCheckOneURL &window) {
            // A maximum of 0 shows the progress bar as a busy indicator.
            sawMarquee = window.ProgressBar1->maximum() == 0;
            QVERIFY(QTest::qWaitFor([&] { return !w.fakes.urlTester->requests().isEmpty(); }));
            // While the test is pending, the bookmark's state reads not verified.
            QCOMPARE(w.bookmark->record.LinkState, LinkNotVerified);
            QCOMPARE(window.size(), QSize(314, 41));
            // Releasing the answer makes the window close by itself and lets Checkurl1Click
            // return.
            w.fakes.urlTester->openLatch();
        });
        QVERIFY(sawMarquee);
        QCOMPARE(w.bookmark->record.LinkState, LinkAlive);
    }

    void closeLeavesTheTestRunningInTheBackground()
    {
        Window w;
        // No setAlive here, so the held answer for a.test comes out broken.
        w.fakes.urlTester->holdLatch();
        whileCheckWindowShows(w, [&](TfrCheckOneURL &window) {
            QVERIFY(QTest::qWaitFor([&] { return !w.fakes.urlTester->requests().isEmpty(); }));
            QTest::keyClick(window.btClose, Qt::Key_Space);
        });
        // Closing does not cancel the test; the state stays not verified until the answer arrives.
        QCOMPARE(w.bookmark->record.LinkState, LinkNotVerified);
        w.fakes.urlTester->openLatch();
        // The answer arrives after the window is gone and is still written to the bookmark.
        QVERIFY(QTest::qWaitFor([&] { return w.bookmark->record.LinkState == LinkBroken; }));
    }

    // However the window is ended before the answer, the next "Check url" tests its bookmark at once,
    // while the first test still waits for its server.
    void endedWindowLetsTheNextCheckRun_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Close") << QStringLiteral("Close");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("window manager's close") << QStringLiteral("close");
    }
    void endedWindowLetsTheNextCheckRun()
    {
        QFETCH(QString, way);
        Window w;
        BookmarkNode *second
            = w.form.model()->insertNode(w.form.tree().firstNode(),
                                         std::make_unique<BookmarkNode>(makeBookmarkRecord(
                                             QStringLiteral("b"), QStringLiteral("b.test"), 0)));
        w.fakes.urlTester->setAlive("b.test");
        w.fakes.urlTester->holdLatch();
        whileCheckWindowShows(w, [&](TfrCheckOneURL &window) {
            QVERIFY(QTest::qWaitFor([&] { return !w.fakes.urlTester->requests().isEmpty(); }));
            if (way == QStringLiteral("Close"))
                QTest::keyClick(window.btClose, Qt::Key_Space);
            else if (way == QStringLiteral("Escape"))
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                window.close();
        });
        QCOMPARE(w.bookmark->record.LinkState, LinkNotVerified);

        w.form.VT()->setCurrentIndex(w.form.model()->indexFromNode(second));
        bool secondRequested = false;
        whileCheckWindowShows(w, [&](TfrCheckOneURL &) {
            // A second request while the first is still held shows that the new check does not
            // wait behind the old one.
            secondRequested = QTest::qWaitFor([&] { return w.fakes.urlTester->requests().size() == 2; });
            w.fakes.urlTester->openLatch();
        });
        QVERIFY(secondRequested);
        QCOMPARE(second->record.LinkState, LinkAlive);
        // The same latch release also answers the first, still running test.
        QVERIFY(QTest::qWaitFor([&] { return w.bookmark->record.LinkState == LinkBroken; }));
    }

    void categoryOrNothingFocusedDoesNothing()
    {
        Window w;
        w.form.VT()->setCurrentIndex(w.form.model()->indexFromNode(w.form.tree().firstNode()));
        // A category node is current, so no request is made.
        w.form.Checkurl1Click();
        w.form.VT()->setCurrentIndex({});
        // With an empty current index, no request is made either.
        w.form.Checkurl1Click();
        QVERIFY(w.fakes.urlTester->requests().isEmpty());
    }

    void menuFollowsTheRun()
    {
        Window w;
        CheckLinksMenu &menu = *w.form.PopupMenuCheck();
        QVERIFY(!menu.StopVerified->isEnabled());
        w.fakes.urlTester->holdLatch();
        menu.Checkall1->trigger();
        // Starting Check all enables Stop at once, while the held latch keeps the run going.
        QVERIFY(menu.StopVerified->isEnabled());
        QVERIFY(!menu.Checkall1->isEnabled());
        QVERIFY(menu.Checkall1->icon().isNull());
        // Delete all broken links stays usable during a run.
        QVERIFY(menu.Deleteallbrokenlinks1->isEnabled());
        menu.StopVerified->trigger();
        QVERIFY(menu.Checkall1->isEnabled() && menu.Check1->isEnabled() && !menu.StopVerified->isEnabled());
        QVERIFY(!menu.Check1->icon().isNull());
        // Releases the answers still held from the stopped run.
        w.fakes.urlTester->openLatch();
    }
};

QTEST_MAIN(TestCheckOneUrl)
#include "tst_checkoneurl.moc"
