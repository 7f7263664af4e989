/*
 * Drives the main window TForm1 through its start (FormCreate with fake services and a temporary
 * folder) and its exit (closeprogram, or close on the shown window), then checks what reached the
 * disk through BookmarkFile and IniFile and what the fake message service recorded. A test writes
 * any bookmark or settings file it needs into m_dir before FormCreate, then sets up the fakes,
 * creates the form, acts, closes and inspects. The fake folder probe decides whether the folder
 * counts as writable, whatever the real permissions are. setWhileShown hooks run while a message
 * is up, so a test can look at the disk or request termination at that exact moment.
 */
#include "base/inifile.h"
#include "main/core/bookmarkfile.h"
#include "main/core/bookmarkrecord.h"
#include "main/options/hotkeyfield.h"
#include "main/options/tfroptions.h"
#include "main/tree/bookmarkmodel.h"
#include "main/window/statusbar.h"
#include "main/window/tform1.h"
#include "platform/fakes/fakeservices.h"
#include "tests/common/testfiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <sys/stat.h>

using namespace vellumite;
using Kind = FakeMessageService::Kind;

// QTest runs each private slot as one test, calling init before and cleanup after it, and each
// slot ending in _data feeds the slot of the same name one row at a time.
class TestStartupShutdown : public QObject
{
    Q_OBJECT

private:
    // A root with one category (expanded, selected) holding one bookmark.
    static QByteArray smallTreeFile()
    {
        // The tree holds three nodes in all (root, category, link), which is the totalCount of 3
        // that the tests loading this file expect.
        BookmarkTree tree;
        // The root goes under topLevel, so firstNode() later returns it and child(0) of it is the
        // News category.
        BookmarkNode *root = tree.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
        TBookmark category = makeCategoryRecord(QStringLiteral("News"));
        BookmarkNode *news = root->appendChild(std::make_unique<BookmarkNode>(category));
        // These state flags are stored in the file, so a load must turn them back into an
        // expanded, selected row in the view.
        news->setState(NodeState::Expanded | NodeState::Selected, true);
        root->setState(NodeState::Expanded, true);
        TBookmark link
            = makeBookmarkRecord(QStringLiteral("Example"), QStringLiteral("http://example.org/"), 4);
        link.PriorityColor = PriorityHigh;
        news->appendChild(std::make_unique<BookmarkNode>(link));
        // Returns the bytes instead of writing them, so a test can write them as they are, cut
        // them short, or compare the file with them after the exit.
        return BookmarkFile::save(tree);
    }

    // One temporary folder serves every test; cleanup empties and recreates it, so each test
    // starts with neither a bookmark file nor a settings file.
    QTemporaryDir m_dir;

private slots:
    // Stops a test before it touches any file when the temporary folder could not be created.
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        // removeRecursively deletes the folder itself too, together with any FIFO or directory a
        // test left at the bookmark path, so mkpath recreates it at the same path for the next
        // test.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // With no files at all, FormCreate writes the bare root at once (133 bytes, one node, no
    // categories or links) and the window takes its designed size and first column width, without
    // any message.
    void freshStartSavesTheRootAtOnceAndWritesEveryKeyAtExit()
    {
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        QCOMPARE(testfiles::readFile(m_dir.filePath(BookmarkFileName)).size(), 133);
        QCOMPARE(form.tree().totalCount(), 1);
        QCOMPARE(form.StatusBar1()->panelText(2), QStringLiteral("Categories: 0"));
        QCOMPARE(form.StatusBar1()->panelText(3), QStringLiteral("Links: 0"));
        QCOMPARE(form.VT()->header()->sectionSize(0), 270);
        QCOMPARE(form.size(), QSize(650, 580));
        QVERIFY(fakes.messages->messages().isEmpty());

        // closeprogram returns true when the program may end; the settings it writes then hold
        // every window and column key plus the browser key, while HotKey stays absent on this
        // fresh start.
        QVERIFY(form.closeprogram());
        IniFile ini(m_dir.filePath(SettingsFileName));
        QVERIFY(ini.load());
        for (const QString &key : { u"Show"_qs, u"Left"_qs, u"Top"_qs, u"Width"_qs, u"Height"_qs,
                                    u"ClDescr"_qs, u"ClLink"_qs, u"ClState"_qs })
            QVERIFY2(ini.contains(SettingsKey::ProgramSection, key), qPrintable(key));
        QVERIFY(ini.contains(SettingsKey::BrowserSection, SettingsKey::OpenWithBrowser));
        QVERIFY(!ini.contains(SettingsKey::ProgramSection, SettingsKey::HotKey));
    }

    // The settings give Width in hexadecimal (0x2BC, which is 700), a HotKey1 entry and an unknown
    // Extra key; the exit must keep the last two and write Width back so that it still reads as
    // 700.
    void loadedTreeComesBackExpandedSelectedAndStamped()
    {
        QVERIFY(testfiles::writeFile(m_dir.filePath(BookmarkFileName), smallTreeFile()));
        QVERIFY(testfiles::writeFile(m_dir.filePath(SettingsFileName),
                                     "[Program]\r\nHotKey1=Ctrl+Alt+B\r\nWidth=0x2BC\r\nExtra=1\r\n"));
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        QCOMPARE(form.width(), 700);
        // firstNode is the root, so child(0) is News; indexFromNode maps the node to the model
        // index the view's expansion and selection are asked about.
        BookmarkNode *news = form.tree().firstNode()->child(0);
        const QModelIndex newsIndex = form.model()->indexFromNode(news);
        QVERIFY(form.VT()->isExpanded(newsIndex));
        QVERIFY(form.VT()->selectionModel()->isRowSelected(newsIndex.row(), newsIndex.parent()));
        // Every bookmark shows the open-with browser's icon, whatever the file held.
        QCOMPARE(news->child(0)->record.ImageIndex, 0);
        QCOMPARE(form.StatusBar1()->panelText(2), QStringLiteral("Categories: 1"));
        QCOMPARE(form.StatusBar1()->panelText(3), QStringLiteral("Links: 1"));

        // Reloading what the exit wrote shows that the view's expansion and selection came back
        // into the nodes' state flags before the save.
        QVERIFY(form.closeprogram());
        BookmarkTree reloaded;
        // loadFromFile returns an empty string on success and an error text otherwise, so
        // comparing with QString() asserts a clean load.
        QCOMPARE(BookmarkFile::loadFromFile(reloaded, m_dir.filePath(BookmarkFileName)), QString());
        BookmarkNode *savedNews = reloaded.firstNode()->child(0);
        QVERIFY(savedNews->hasState(NodeState::Expanded));
        QVERIFY(savedNews->hasState(NodeState::Selected));
        IniFile ini(m_dir.filePath(SettingsFileName));
        QVERIFY(ini.load());
        QCOMPARE(ini.readString(SettingsKey::ProgramSection, SettingsKey::HotKey, {}),
                 QStringLiteral("Ctrl+Alt+B"));
        QCOMPARE(ini.readString(SettingsKey::ProgramSection, u"Extra"_qs, {}), QStringLiteral("1"));
        QCOMPARE(ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Width, 0), 700);
    }

    // The new name is typed into the inline editor but never committed by the test, so it can only
    // reach the file if the exit takes the open editor's text before saving.
    void renameTypedInAnOpenEditorIsInTheExitSave()
    {
        QVERIFY(testfiles::writeFile(m_dir.filePath(BookmarkFileName), smallTreeFile()));
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        form.show();
        // Key clicks and an inline editor need a shown, exposed window; without this wait F2 could
        // open nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        BookmarkNode *news = form.tree().firstNode()->child(0);
        form.VT()->setCurrentIndex(form.model()->indexFromNode(news));
        form.VT()->setFocus();
        QTest::keyClick(form.VT(), Qt::Key_F2);
        // The inline editor is a QLineEdit child of the view; selectAll makes the typed text
        // replace the old name instead of being added to it.
        auto *editor = form.VT()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, u"Renamed"_qs);

        QVERIFY(form.closeprogram());
        BookmarkTree reloaded;
        QCOMPARE(BookmarkFile::loadFromFile(reloaded, m_dir.filePath(BookmarkFileName)), QString());
        QCOMPARE(reloaded.firstNode()->child(0)->record.name(), u"Renamed"_qs);
    }

    // The user hears at the start that nothing can be saved, and the title says so while it holds; the
    // exit tells again and saves nothing.
    void readOnlyFolderReadsNothingAndSavesNothing()
    {
        const QByteArray original = smallTreeFile();
        QVERIFY(testfiles::writeFile(m_dir.filePath(BookmarkFileName), original));
        QVERIFY(testfiles::writeFile(m_dir.filePath(SettingsFileName),
                                     "[Program]\r\nLeft=5\r\nTop=5\r\nClDescr=400\r\n"));
        FakeServices fakes = makeFakeServices();
        // The fake probe now reports the folder as read-only although the real temporary folder
        // can be written, so any refusal to save comes from the form's own check and not from the
        // file system.
        fakes.folderProbe->setWritable(false);
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        // The saved tree still shows; the settings stay the designed ones.
        QCOMPARE(form.tree().totalCount(), 3);
        QCOMPARE(form.geometry(), QRect(213, 108, 650, 592));
        QCOMPARE(form.VT()->header()->sectionSize(0), 270);
        const FakeMessageService::Message told { Kind::Information, ApplicationTitle,
                                                 FolderNotWritableMessage };
        QCOMPARE(fakes.messages->messages(), QList { told });
        // ReadOnlyTitleMark is added to the application title for as long as the folder is known
        // to be read-only.
        QCOMPARE(form.windowTitle(), ApplicationTitle + TForm1::ReadOnlyTitleMark);

        QVERIFY(form.closeprogram());
        // The exit repeats the very same message, and the bookmark file keeps the bytes it had
        // before the start.
        QCOMPARE(fakes.messages->messages(), QList({ told, told }));
        QCOMPARE(testfiles::readFile(m_dir.filePath(BookmarkFileName)), original);
    }

    // A folder that cannot be written any more, found at a close: the window stays open with the
    // bookmarks, marked; a second close ends the program without a save.
    void folderBecomingReadOnlyKeepsTheWindowOpen()
    {
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), ApplicationTitle);
        // The folder turns read-only only after the start, so the start told nothing and the first
        // close is the one that finds it.
        fakes.folderProbe->setWritable(false);
        // QWidget::close returns false when the close event is ignored, which is how the form
        // keeps its window open here.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(fakes.messages->messages().size(), 1);
        QCOMPARE(fakes.messages->messages().first().text, FolderNotWritableMessage);
        QCOMPARE(form.windowTitle(), ApplicationTitle + TForm1::ReadOnlyTitleMark);
        // The second close is accepted with the folder still read-only, so the program ends
        // without a save.
        QVERIFY(form.close());
    }

    void freshStartInReadOnlyFolderKeepsTheRootInMemory()
    {
        FakeServices fakes = makeFakeServices();
        fakes.folderProbe->setWritable(false);
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        // With no file to load the bare root still exists in memory, yet nothing is created in the
        // folder and the only message is the read-only notice.
        QCOMPARE(form.tree().totalCount(), 1);
        QVERIFY(!QFile::exists(m_dir.filePath(BookmarkFileName)));
        QCOMPARE(fakes.messages->messages().size(), 1);
        QCOMPARE(fakes.messages->messages().first().text, FolderNotWritableMessage);
    }

    // A termination request while a close's message is up (the close found the folder read-only) is
    // not kept waiting by it: it ends the program.
    void terminationWhileACloseTellsSomethingEndsTheProgram()
    {
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        fakes.folderProbe->setWritable(false);
        bool requested = false;
        bool endedMeanwhile = false;
        // The hook runs while the outer close's message is up; std::exchange lets it act only the
        // first time, since the nested termination may show a message of its own and so reach the
        // hook again.
        fakes.messages->setWhileShown([&](const FakeMessageService::Message &) {
            if (std::exchange(requested, true))
                return;
            endedMeanwhile = form.closeprogram(ProgramLifecycle::ExitKind::Termination);
        });
        // The outer close returns false because the folder is read-only, yet the termination
        // requested during its message has already ended the program.
        QVERIFY(!form.closeprogram());
        QVERIFY(endedMeanwhile);
        QVERIFY(form.isTerminated());
    }

    // Three damaged files, each with the error text the loader is expected to give: the small tree
    // cut short at its end, a data file whose category announces fewer children than follow it,
    // and an empty file.
    void failedLoadIsShownWithItsCopyAndTheExitSavesAtOnce_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("message");
        QByteArray truncated = smallTreeFile();
        truncated.truncate(truncated.size() - 30);
        QTest::newRow("truncated") << truncated << StreamReadErrorMessage;
        // Still parses: six node chunks stand after the four children its category announces.
        QTest::newRow("lowered inner child count")
            << testfiles::readFile(QStringLiteral(VELLUMITE_TEST_DATA "/lowered-inner-child-count.lkb"))
            << ChildCountMismatchMessage;
        QTest::newRow("empty") << QByteArray() << NotEnoughDataMessage;
    }
    // A failed load copies the whole file to a .bad file first, tells one error naming that copy,
    // shows what could be read, and leaves the damaged file untouched; the exit then saves the
    // shown tree without a message.
    void failedLoadIsShownWithItsCopyAndTheExitSavesAtOnce()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, message);
        QVERIFY(testfiles::writeFile(m_dir.filePath(BookmarkFileName), damaged));
        FakeServices fakes = makeFakeServices();
        // .bad is added to the full file name, so the copy lies beside the bookmark file in the
        // same folder.
        const QString keptAs = m_dir.filePath(BookmarkFileName + u".bad"_qs);
        // The copy is there before the user hears of it.
        bool copiedBefore = false;
        fakes.messages->setWhileShown([&](const FakeMessageService::Message &) {
            copiedBefore = QFile::exists(keptAs) && testfiles::readFile(keptAs) == damaged;
        });
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        QVERIFY(copiedBefore);
        QCOMPARE(fakes.messages->messages().size(), 1);
        QCOMPARE(fakes.messages->messages().first().kind, Kind::Error);
        // The expected text is the loader's message, a blank line made of two CR LF pairs, and a
        // sentence naming the copy with native separators.
        QCOMPARE(
            fakes.messages->messages().first().text,
            message
                + u"\r\n\r\nThe tree shows what could be read of the file. The whole file is kept as \"%1\"."_qs
                      .arg(QDir::toNativeSeparators(keptAs)));
        QVERIFY(!form.tree().isEmpty());
        // Whatever the damage, including an empty file, the tree is not empty and its first node
        // equals a freshly made root record.
        QCOMPARE(form.tree().firstNode()->record, makeRootRecord());
        // Nothing is written at start: the damaged file stays as it was, beside its copy.
        QCOMPARE(testfiles::readFile(m_dir.filePath(BookmarkFileName)), damaged);

        // The hook and the recorded messages are reset so that only the exit's messages are
        // counted, and none is expected.
        fakes.messages->setWhileShown({});
        fakes.messages->clear();
        QVERIFY(form.closeprogram());
        QVERIFY(fakes.messages->messages().isEmpty());
        QCOMPARE(testfiles::readFile(keptAs), damaged);
        BookmarkTree saved;
        QCOMPARE(BookmarkFile::loadFromFile(saved, m_dir.filePath(BookmarkFileName)), QString());
        // The exit's save holds as many nodes as the form shows, and the .bad copy still has the
        // damaged bytes.
        QCOMPARE(saved.totalCount(), form.tree().totalCount());
    }

    // What the exit has to tell comes after the saves: while its box is up, the tree is on the disk.
    void exitMessagesComeAfterTheSaves()
    {
        const QString bookmarks = m_dir.filePath(BookmarkFileName);
        // A FIFO stands where the bookmark file goes; mkfifo returns 0 on success, and mode 0600
        // gives only the owner read and write.
        QCOMPARE(::mkfifo(QFile::encodeName(bookmarks).constData(), 0600), 0);
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        fakes.messages->clear();
        bool savedBefore = false;
        // While the exit's one message is up, the hook reads the bookmark path; by then a readable
        // one-node tree must stand there, so the save came first.
        fakes.messages->setWhileShown([&](const FakeMessageService::Message &) {
            BookmarkTree saved;
            savedBefore = BookmarkFile::loadFromFile(saved, bookmarks).isEmpty() && saved.totalCount() == 1;
        });
        QVERIFY(form.closeprogram());
        QCOMPARE(fakes.messages->messages().size(), 1);
        QVERIFY(fakes.messages->messages().first().text.contains(u".bad"_qs));
        QVERIFY(savedBefore);
    }

    void failedExitSaveIsShownAndTheWindowStaysOpen()
    {
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        // A folder in the file's place makes the save fail.
        QVERIFY(QFile::remove(m_dir.filePath(BookmarkFileName)));
        QVERIFY(QDir(m_dir.path()).mkdir(BookmarkFileName));
        form.show();
        // The save fails with a Cannot create file error; close returns false and the window stays
        // visible, so the bookmarks in memory are not lost.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(fakes.messages->messages().size(), 1);
        QCOMPARE(fakes.messages->messages().first().kind, Kind::Error);
        QVERIFY(fakes.messages->messages().first().text.startsWith(u"Cannot create file"_qs));
    }

    // A termination request whose save fails keeps the program running (the bookmarks are only in
    // memory now) and the window says so at once, naming the file and the system's reason, without a
    // box that would stand between the next request and its retry; the next request saves.
    void failedTerminationSaveIsShownInTheWindowAndRetried()
    {
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        form.show();
        QVERIFY(QFile::remove(m_dir.filePath(BookmarkFileName)));
        QVERIFY(QDir(m_dir.path()).mkdir(BookmarkFileName));
        // Messages are cleared so that any box shown by the termination below would be seen.
        fakes.messages->clear();

        QVERIFY(!form.closeprogram(ProgramLifecycle::ExitKind::Termination));
        QVERIFY(!form.isTerminated());
        QVERIFY(fakes.messages->messages().isEmpty());
        const QString said = form.saveFailureText();
        QVERIFY2(said.contains(QDir::toNativeSeparators(m_dir.filePath(BookmarkFileName))), qPrintable(said));
        // Is a directory is the system's text for the error a folder in a file's place gives, so
        // the check ties the window's text to the real reason.
        QVERIFY2(said.contains(u"Is a directory"_qs), qPrintable(said));

        // With the folder gone the retry can create the file; success ends the program and clears
        // the failure text.
        QVERIFY(QDir(m_dir.path()).rmdir(BookmarkFileName));
        QVERIFY(form.closeprogram(ProgramLifecycle::ExitKind::Termination));
        QVERIFY(form.isTerminated());
        QVERIFY(form.saveFailureText().isEmpty());
        BookmarkTree saved;
        QCOMPARE(BookmarkFile::loadFromFile(saved, m_dir.filePath(BookmarkFileName)), QString());
        QCOMPARE(saved.totalCount(), 1);
    }

    // Numbers no window can have: the position is the default one, the size is cut to the screen, and
    // the window then fills the screen's available area; the exit writes back the bounds it had.
    void unreachablePlacementIsReplacedAndTheFittedBoundsWrittenBack()
    {
        // Left and Top overflow a 32-bit int, so they are rejected as numbers; Width and Height
        // are valid ints but far larger than any screen.
        QVERIFY(testfiles::writeFile(m_dir.filePath(SettingsFileName),
                                     "[Program]\nLeft=99999999999\nTop=-99999999999\nWidth=2147483647\n"
                                     "Height=999999999\n"));
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect bounds = form.geometry();
        // The expected bounds start at the available area's top-left and take its size, grown to
        // MinimumWindowSize where the screen is smaller.
        QCOMPARE(bounds, QRect(available.topLeft(), available.size().expandedTo(MinimumWindowSize)));

        QVERIFY(form.closeprogram());
        IniFile ini(m_dir.filePath(SettingsFileName));
        QVERIFY(ini.load());
        const QRect written(ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Left, -1),
                            ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Top, -1),
                            ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Width, -1),
                            ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Height, -1));
        // The exit writes the fitted geometry, not the numbers it read.
        QCOMPARE(written, bounds);
    }

    // A settings file over 1 MB: none of it applies, the user is told once, after the tree is loaded,
    // and neither the exit nor the options window writes into it.
    void oversizedSettingsFileIsToldOnceAndKept()
    {
        QByteArray oversized = "[Program]\nWidth=700\nClDescr=300\nHotKey1=Ctrl+Alt+M\n";
        // IniFile::MaximumSize filler bytes on top of the header put the file over the load limit,
        // so none of Width, ClDescr or HotKey1 applies and the defaults show.
        oversized += QByteArray(IniFile::MaximumSize, ';');
        const QString settings = m_dir.filePath(SettingsFileName);
        QVERIFY(testfiles::writeFile(settings, oversized));
        QVERIFY(testfiles::writeFile(m_dir.filePath(BookmarkFileName), smallTreeFile()));
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        QCOMPARE(form.geometry().width(), 650);
        QCOMPARE(form.VT()->header()->sectionSize(0), 270);
        QCOMPARE(fakes.messages->messages().size(), 1);
        QCOMPARE(fakes.messages->messages().first().kind, Kind::Error);
        QVERIFY(fakes.messages->messages().first().text.contains(QDir::toNativeSeparators(settings)));
        QVERIFY(fakes.messages->messages().first().text.endsWith(u"It is larger than 1 MB."_qs));

        {
            // The options window shows the default hot key Ctrl+Alt+S rather than the file's
            // Ctrl+Alt+M, and closing it must leave the settings file alone.
            TfrOptions options(form, fakes.services);
            QCOMPARE(options.HotKey1->Hint, u"Ctrl+Alt+S"_qs);
            options.ButtonCloseClick();
        }
        QVERIFY(form.closeprogram());
        QCOMPARE(fakes.messages->messages().size(), 1);
        // After the options close and the exit, only the start's message was told and the file is
        // byte for byte what was written, while the bookmark file is still saved with its three
        // nodes.
        QCOMPARE(testfiles::readFile(settings), oversized);
        BookmarkTree saved;
        QCOMPARE(BookmarkFile::loadFromFile(saved, m_dir.filePath(BookmarkFileName)), QString());
        QCOMPARE(saved.totalCount(), 3);
    }

    // The bounds read at the start are the ones written at the exit: the window does not creep by its
    // frame from one run to the next, and a minimized window keeps its normal bounds.
    void storedBoundsComeBackUnchanged_data()
    {
        QTest::addColumn<bool>("minimized");
        QTest::newRow("normal") << false;
        QTest::newRow("minimized") << true;
    }
    void storedBoundsComeBackUnchanged()
    {
        QFETCH(bool, minimized);
        // The stored bounds are the exact numbers the exit must write back, whether the window
        // stayed normal or was minimized before closing.
        const QByteArray stored = "[Program]\nShow=0\nLeft=100\nTop=120\nWidth=700\nHeight=600\n";
        QVERIFY(testfiles::writeFile(m_dir.filePath(SettingsFileName), stored));
        FakeServices fakes = makeFakeServices();
        TForm1 form;
        form.FormCreate(fakes.services, m_dir.path());
        form.show();
        // Waiting for exposure lets the window system place and frame the window before the exit
        // reads its bounds.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (minimized)
            form.showMinimized();
        QVERIFY(form.closeprogram());
        IniFile ini(m_dir.filePath(SettingsFileName));
        QVERIFY(ini.load());
        QCOMPARE(ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Left, -1), 100);
        QCOMPARE(ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Top, -1), 120);
        QCOMPARE(ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Width, -1), 700);
        QCOMPARE(ini.readInteger(SettingsKey::ProgramSection, SettingsKey::Height, -1), 600);
    }
};

// QTEST_MAIN creates the full application object these widget tests need and runs every test slot.
QTEST_MAIN(TestStartupShutdown)
#include "tst_startupshutdown.moc"
