/*
 * Tests the options window, TfrOptions, over a FakeOptionsHost and fake platform services. It
 * checks how the hot key is read from and written back to Settings.ini, how keys typed into the
 * field become hot key text, and registration through the fake hot key service. It also covers the
 * browser list built from executables that exist and the pickers for the bookmark stores. The
 * remaining tests drive the capture key: a press reads the foreground window and page, then opens
 * the add dialog, waiting for modal windows and doing nothing while the tree is busy or the main
 * window is closed. init gives each test a fresh host and fresh fakes over the same temporary
 * folder.
 */
#include "base/inifile.h"
#include "base/programfolder.h"
#include "main/core/browserdetection.h"
#include "main/dialogs/tfraddbookmark.h"
#include "main/options/hotkeyfield.h"
#include "main/options/optionshost.h"
#include "main/options/tfroptions.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/bookmarktreeview.h"
#include "main/tree/imagelist.h"
#include "main/tree/modeltreeeditor.h"
#include "platform/fakes/fakeservices.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testfiles.h"
#include "tests/common/visibletoplevel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

// The default capture key, which the "no file" row expects: the Ctrl and Alt flags or'ed with the
// character code of 'S'.
constexpr HotKeyValue CtrlAlt = HotKeyModifier::Ctrl | HotKeyModifier::Alt;
constexpr HotKeyValue CtrlAltS = CtrlAlt | 'S';

// Collects the item texts in index order, so that a whole list and its order can be checked with
// one QCOMPARE.
QStringList listTexts(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// The add dialog shown as a top-level window, or null; the capture tests use it both to reach the
// dialog and to check that none opened.
TfrAddBookmark *visibleAddDialog()
{
    return visibleTopLevel<TfrAddBookmark>();
}

// The main window as the options window sees it: the program folder, the browser and store paths, the
// tree in its view and the add dialog over it.
class FakeOptionsHost final : public QWidget, public OptionsHost
{
public:
    explicit FakeOptionsHost(const QString &folder)
        : m_folder(folder)
    {
        // The tree starts with a single root record; the tests that need more hang it below this
        // root.
        m_tree.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
        // Reloaded after the append so that the model, and the view built on it, hold the root
        // before any test runs.
        m_model.reloadSorted();
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_view);
    }
    // The dialogs and the view reach the tree while they go.
    ~FakeOptionsHost() override
    {
        // Members are destroyed after this body, and the QWidget base deletes its children after
        // the members. Without these two lines, the dialogs and the child view would outlive the
        // editor, model and tree they use.
        m_dialogs.reset();
        delete m_view;
    }

    QWidget &mainWindow() override { return *this; }
    const ProgramFolder &folder() const override { return m_folder; }
    BrowserPaths &browserPaths() override { return m_paths; }
    BookmarkTree &tree() override { return m_tree; }
    // model() is const but hands out a mutable model, which is why m_model is declared mutable.
    BookmarkModel *model() const override { return &m_model; }
    bool isTreeBusy() const override { return m_busy; }
    TfrAddBookmark *AddBookmarkCategory(AddKind kind) override
    {
        return m_dialogs->AddBookmarkCategory(kind);
    }

    // Lets a test mark the tree as owned by the exit save; the editor's predicate below reads this
    // flag on every call.
    void setTreeBusy(bool busy) { m_busy = busy; }

private:
    ProgramFolder m_folder;
    BrowserPaths m_paths;
    BookmarkTree m_tree;
    // The order of declaration is the order of construction: model from tree, view from model,
    // editor from both, dialogs from editor.
    mutable BookmarkModel m_model { m_tree };
    BookmarkTreeView *m_view = new BookmarkTreeView(&m_model, ImageList::instance(), this);
    // Both lambdas read the flag and the default browser tag at each call, so setTreeBusy and
    // later edits of m_paths reach the editor without rebuilding it.
    ModelTreeEditor m_editor { m_model, *m_view, [this] { return !m_busy; },
                               [this] { return m_paths.DefaultBrowser.Tag; } };
    std::unique_ptr<AddBookmarkDialogs> m_dialogs = std::make_unique<AddBookmarkDialogs>(this, m_editor);
    bool m_busy = false;
};

} // namespace

// One temporary folder serves every test of this object, so init has to clear what the previous
// test left in it.
class TestTfrOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeServices m_fakes;
    std::unique_ptr<FakeOptionsHost> m_form;

    // The host's program folder is m_dir, so this is the settings file that TfrOptions reads and
    // writes.
    QString settingsFile() const { return m_dir.filePath(u"Settings.ini"_s); }
    // A failing QVERIFY here returns only from this helper, not from the calling test.
    void writeSettings(const QByteArray &text)
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The two markers are distinct, so a test can tell a file that cannot be read from a file that
    // has no HotKey1 entry.
    QString storedHotKey() const
    {
        IniFile ini(settingsFile());
        if (!ini.load())
            return u"(unreadable)"_s;
        return ini.readString(u"Program"_s, u"HotKey1"_s, u"(none)"_s);
    }
    // A stub executable for a browser, so that the list offers it.
    QString stub(const QString &name)
    {
        // An empty file is created; only its existence matters to the browser list.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Removes the settings of the previous test, since m_dir outlives each test.
        QFile::remove(settingsFile());
        // Fresh fakes, so that grabbed keys, messages and picker requests from one test never show
        // in the next.
        m_fakes = makeFakeServices();
        m_form = std::make_unique<FakeOptionsHost>(m_dir.path());
    }
    // The host goes before the next init builds another over the same folder.
    void cleanup() { m_form.reset(); }

    void hotKeyFromTheSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("value");
        QTest::newRow("no file") << QByteArray() << true << u"Ctrl+Alt+S"_s << int(CtrlAltS);
        QTest::newRow("stored key") << "[Program]\r\nHotKey1=Shift+Ctrl+F5\r\n"_ba << true
                                    << u"Shift+Ctrl+F5"_s
                                    << int(HotKeyModifier::Shift | HotKeyModifier::Ctrl | 0x74);
        // A name that is no key keeps its text as the hint, with the value 0 and nothing
        // registered.
        QTest::newRow("names no key")
            << "[Program]\r\nHotKey1=Ctrl+Banana\r\n"_ba << true << u"Ctrl+Banana"_s << 0;
        // A key with the Windows modifier is not taken; the default Ctrl+Alt+S replaces it.
        QTest::newRow("Windows key: the default")
            << "[Program]\r\nHotKey1=Win+B\r\n"_ba << true << u"Ctrl+Alt+S"_s << int(CtrlAltS);
        // With the folder not writable, the stored Ctrl+Alt+D is ignored and the default is used.
        QTest::newRow("folder not writable")
            << "[Program]\r\nHotKey1=Ctrl+Alt+D\r\n"_ba << false << u"Ctrl+Alt+S"_s << int(CtrlAltS);
    }
    void hotKeyFromTheSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, writable);
        QFETCH(QString, hint);
        QFETCH(int, value);
        if (!settings.isEmpty())
            writeSettings(settings);
        m_fakes.folderProbe->setWritable(writable);
        TfrOptions options(*m_form, m_fakes.services);
        QCOMPARE(options.HotKey1->Hint, hint);
        QCOMPARE(int(options.HotKey1->HotKey()), value);
        // Tag is non-zero exactly when a key was registered, and grabbed() then holds just that
        // key.
        QCOMPARE(options.HotKey1->Tag != 0, value != 0);
        QCOMPARE(m_fakes.hotKeys->grabbed(),
                 value ? QList<HotKeyValue> { HotKeyValue(value) } : QList<HotKeyValue> {});
        // Closing writes the text, changed or not, but never into a folder that cannot be written.
        options.ButtonCloseClick();
        // Worked cases: writable gives the hint text. Not writable with no file gives "(none)".
        // Not writable with a file gives its old "Ctrl+Alt+D" untouched.
        QCOMPARE(storedHotKey(), writable ? hint : (settings.isEmpty() ? u"(none)"_s : u"Ctrl+Alt+D"_s));
    }

    // Keys with neither Ctrl nor Alt, whether plain or with Shift, get Ctrl+Alt added. Ctrl or Alt
    // keeps what was pressed. The keypad gives a "Num" name, and Backspace empties the field.
    void modifierRuleOfTheField_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("no modifier") << int(Qt::Key_D) << int(Qt::NoModifier) << u"Ctrl+Alt+D"_s;
        QTest::newRow("Shift alone") << int(Qt::Key_D) << int(Qt::ShiftModifier) << u"Ctrl+Alt+D"_s;
        QTest::newRow("Ctrl") << int(Qt::Key_D) << int(Qt::ControlModifier) << u"Ctrl+D"_s;
        QTest::newRow("Shift and Alt")
            << int(Qt::Key_F5) << int(Qt::ShiftModifier | Qt::AltModifier) << u"Shift+Alt+F5"_s;
        QTest::newRow("numeric pad") << int(Qt::Key_7) << int(Qt::AltModifier | Qt::KeypadModifier)
                                     << u"Alt+Num 7"_s;
        QTest::newRow("Backspace clears") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << QString();
    }
    void modifierRuleOfTheField()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        TfrOptions options(*m_form, m_fakes.services);
        QTest::keyClick(options.HotKey1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(HotKeyToText(options.HotKey1->HotKey()), text);
        // The hint follows the typed key too, so the text saved on close is the text shown.
        QCOMPARE(options.HotKey1->Hint, text);
    }

    void refusedKeyIsTriedAgainAfterAChange()
    {
        // The default key is refused at construction, so the field starts unregistered with Tag 0.
        m_fakes.hotKeys->refuse(CtrlAltS);
        TfrOptions options(*m_form, m_fakes.services);
        QCOMPARE(options.HotKey1->Tag, quint16(0));
        QTest::keyClick(options.HotKey1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        // Leaving the field tries registration again with the new key; grabbed() then lists only
        // Ctrl+Alt+D, never the refused key.
        options.HotKey1Exit();
        QVERIFY(options.HotKey1->Tag != 0);
        QCOMPARE(m_fakes.hotKeys->grabbed(), QList<HotKeyValue> { HotKeyValue(CtrlAlt | 'D') });
    }

    void closingWithTheFieldFocusedRegistersAndSaves()
    {
        TfrOptions options(*m_form, m_fakes.services);
        options.show();
        // The window has to be exposed before setFocus gives the field focus.
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        options.HotKey1->setFocus();
        QTest::keyClick(options.HotKey1, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape is sent to the field itself, the widget that has focus, so the field's own
        // handling of the close path is what gets tested.
        QApplication::sendEvent(options.HotKey1, &escape);
        QVERIFY(!options.isVisible());
        QCOMPARE(m_fakes.hotKeys->grabbed(), QList<HotKeyValue> { HotKeyValue(CtrlAlt | 'B') });
        QCOMPARE(storedHotKey(), u"Ctrl+Alt+B"_s);
    }

    // A full disk says which file it could not write, and leaves that file as it was.
    void fullDiskWhenTheHotKeyIsSavedNamesTheFile()
    {
        // 2000 filler bytes make the old file larger than the 1000-byte limit below, so a rewrite
        // cannot complete; the check at the end shows the old bytes survive.
        const QByteArray former = "[Program]\nHotKey1=Ctrl+Alt+S\n" + QByteArray(2000, ';') + '\n';
        writeSettings(former);
        TfrOptions options(*m_form, m_fakes.services);
        QTest::keyClick(options.HotKey1, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
        {
            // The block bounds the limit to the close click alone; the file is read back after it.
            const testfiles::FileSizeLimit limit(1000);
            QVERIFY(limit.isSet());
            options.ButtonCloseClick();
        }
        // Exactly one message, naming the settings file in native separators.
        QCOMPARE(m_fakes.messages->messages().size(), 1);
        QVERIFY(m_fakes.messages->messages().first().text.startsWith(
            u"Cannot create file \"%1\". "_s.arg(QDir::toNativeSeparators(settingsFile()))));
        QCOMPARE(testfiles::readFile(settingsFile()), former);
    }

    void browserListFromStubExecutables()
    {
        BrowserPaths &paths = m_form->browserPaths();
        paths.PathToFirefox = stub(u"firefox"_s);
        paths.PathToOpera = stub(u"opera"_s);
        paths.PathToMozilla = stub(u"seamonkey"_s);
        // This path names a file that is never created, so Safari is left out of the list.
        paths.PathToSafari = m_dir.filePath(u"missing"_s);
        // SeaMonkey is selected through its tag even though its stub is stored as PathToMozilla.
        paths.DefaultBrowser.Tag = BrowserSeaMonkey;
        {
            TfrOptions options(*m_form, m_fakes.services);
            QCOMPARE(listTexts(*options.cbBrowser),
                     (QStringList { u"Mozilla Firefox"_s, u"Opera"_s, u"SeaMonkey"_s }));
            QCOMPARE(options.cbBrowser->currentText(), u"SeaMonkey"_s);
        }
        // An open-with browser that is not listed selects nothing.
        paths.DefaultBrowser.Tag = BrowserIExplorer;
        TfrOptions options(*m_form, m_fakes.services);
        QCOMPARE(options.cbBrowser->currentIndex(), -1);
    }

    void browserChangeRestampsCollapsedBookmarks()
    {
        BrowserPaths &paths = m_form->browserPaths();
        // The slash becomes a dash, so the stub "firefox-firefox" is a plain file directly in the
        // temporary folder.
        paths.PathToFirefox = stub(u"firefox/firefox"_s.replace(u'/', u'-'));
        paths.PathToOpera = stub(u"opera"_s);
        BookmarkNode *root = m_form->tree().topLevel().firstChild();
        QVERIFY(root);
        // A folder built from the root record, made editable and given one Firefox link, which the
        // browser change should restamp.
        TBookmark folder = makeRootRecord();
        folder.CategoryName = u"folder"_s;
        folder.Editable = true;
        BookmarkNode *category = root->appendChild(std::make_unique<BookmarkNode>(folder));
        TBookmark link;
        link.Description = u"inside"_s;
        link.ImageIndex = BrowserFirefox;
        category->appendChild(std::make_unique<BookmarkNode>(link));
        m_form->model()->reloadSorted();
        TfrOptions options(*m_form, m_fakes.services);
        const int opera = options.cbBrowser->findText(u"Opera"_s);
        options.cbBrowser->setCurrentIndex(opera);
        // The handler is called directly after setting the index, so the test does not depend on a
        // signal connection.
        options.cbBrowserChange(opera);
        QCOMPARE(paths.OpenWithBrowser, paths.PathToOpera);
        QCOMPARE(paths.DefaultBrowser.Tag, qint32(BrowserOpera));
        // The link now carries the Opera image, while the folder keeps the folder image.
        QCOMPARE(category->firstChild()->record.ImageIndex, qint32(BrowserOpera));
        QCOMPARE(category->record.ImageIndex, qint32(FolderImageIndex));
    }

    void storePickers()
    {
        m_form->browserPaths().PathToFirefox = u"/opt/firefox/firefox"_s;
        TfrOptions options(*m_form, m_fakes.services);
        // The fake picker returns the next answer it was given and records each request, with its
        // owner, title or filter, and initial path.
        m_fakes.pickers->setNextAnswer(u"/home/u/Favorites"_s);
        options.IEbutFavClick();
        QCOMPARE(m_fakes.pickers->requests().last().titleOrFilter,
                 u"Please select a directory of IExplorer Favorites"_s);
        QCOMPARE(m_fakes.pickers->requests().last().owner, &options);
        QCOMPARE(m_form->browserPaths().ExplorerFavoritesPath, u"/home/u/Favorites"_s);
        QCOMPARE(options.edIEFav->text(), u"/home/u/Favorites"_s);

        // The filter follows the store the detection decided on, not the executable's version alone.
        m_form->browserPaths().firefoxStore = FirefoxStore::PlacesDatabase;
        // With the places store and no version, the filter is *.sqlite; with the bookmark file and
        // a version, it is *.html.
        m_fakes.productVersions->setVersion(u"/opt/firefox/firefox"_s, QString());
        m_fakes.pickers->setNextAnswer(u"/p/places.sqlite"_s);
        options.FirefbutBookClick();
        QCOMPARE(m_fakes.pickers->requests().last().titleOrFilter, u"Firefox 3 bookmars files (*.sqlite)"_s);
        QCOMPARE(m_form->browserPaths().PathFavFirefox, u"/p/places.sqlite"_s);
        m_form->browserPaths().firefoxStore = FirefoxStore::BookmarkFile;
        m_fakes.productVersions->setVersion(u"/opt/firefox/firefox"_s, u"153.8.0"_s);
        // nullopt acts as a cancel: the dialog opens at the current path and the path stays as it
        // was.
        m_fakes.pickers->setNextAnswer(std::nullopt);
        options.FirefbutBookClick();
        QCOMPARE(m_fakes.pickers->requests().last().titleOrFilter, u"Firefox Bookmars files (*.html)"_s);
        QCOMPARE(m_fakes.pickers->requests().last().initialPath, u"/p/places.sqlite"_s);
        QCOMPARE(m_form->browserPaths().PathFavFirefox, u"/p/places.sqlite"_s); // cancel keeps it

        m_fakes.pickers->setNextAnswer(u"/o/opera6.adr"_s);
        options.OperabtBookClick();
        QCOMPARE(m_fakes.pickers->requests().last().titleOrFilter, u"Opera Bookmars files (*.adr)"_s);
        QCOMPARE(m_form->browserPaths().OperaFavPath, u"/o/opera6.adr"_s);
        QCOMPARE(options.edOperaBookm->text(), u"/o/opera6.adr"_s);
    }

    void captureReadsTheForegroundBeforeTheDialogShows()
    {
        TfrOptions options(*m_form, m_fakes.services);
        m_fakes.foregroundWindow->setWindow(ForegroundWindowInfo {
            u"firefox-esr"_s, u"Navigator"_s, u"Example page \u2014 Mozilla Firefox"_s, 7, {} });
        m_fakes.pageQuery->setReply(WindowInfoReply { u"http://127.0.0.1:8000/"_s, u"Example page"_s });
        bool dialogShownWhenAsked = true;
        // Records whether the add dialog was already visible at the moment the foreground window
        // was queried.
        m_fakes.foregroundWindow->onAsked = [&] { dialogShownWhenAsked = visibleAddDialog() != nullptr; };

        // The press fills the dialog from the page query reply: description from the title, link
        // from the URL.
        m_fakes.hotKeys->press(CtrlAltS);
        QVERIFY(!dialogShownWhenAsked);
        TfrAddBookmark *dialog = visibleAddDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->DescrEdit->text(), u"Example page"_s);
        QCOMPARE(dialog->LinkEdit->text(), u"http://127.0.0.1:8000/"_s);

        // A second press in another program resets the fields first.
        m_fakes.foregroundWindow->setWindow(
            ForegroundWindowInfo { u"XTerm"_s, u"xterm"_s, u"shell"_s, 8, {} });
        m_fakes.hotKeys->press(CtrlAltS);
        QCOMPARE(dialog->DescrEdit->text(), QString());
        QCOMPARE(dialog->LinkEdit->text(), QString());
        // Hidden, so that a later test does not find this dialog.
        dialog->hide();
    }

    // While a modal window is open it takes every key: the capture waits until the last one has closed,
    // with the page in front at the moment of the key, and the window in the way comes to the front.
    void captureWaitsForModalWindows()
    {
        TfrOptions options(*m_form, m_fakes.services);
        m_form->show();
        QDialog outer(m_form.get());
        outer.setWindowModality(Qt::ApplicationModal);
        outer.show();
        QDialog inner(&outer);
        inner.setWindowModality(Qt::ApplicationModal);
        inner.show();
        // Two nested application-modal dialogs; inner is on top and takes every key.
        QCOMPARE(QApplication::activeModalWidget(), &inner);
        m_fakes.foregroundWindow->setWindow(ForegroundWindowInfo {
            u"firefox-esr"_s, u"Navigator"_s, u"Example page \u2014 Mozilla Firefox"_s, 7, {} });
        m_fakes.pageQuery->setReply(WindowInfoReply { u"http://127.0.0.1:8000/"_s, u"Example page"_s });

        m_fakes.hotKeys->press(CtrlAltS);
        // The foreground changes after the press, yet the dialog below still shows the Firefox
        // page, read at the moment of the key.
        m_fakes.foregroundWindow->setWindow(
            ForegroundWindowInfo { u"XTerm"_s, u"xterm"_s, u"shell"_s, 8, {} });
        QTRY_COMPARE(QApplication::activeWindow(), &inner);
        inner.hide();
        // Lets queued events run; outer is still modal, so no dialog may open yet.
        QTest::qWait(50);
        QVERIFY(!visibleAddDialog());
        outer.hide();
        QTRY_VERIFY(visibleAddDialog());
        TfrAddBookmark *dialog = visibleAddDialog();
        QCOMPARE(dialog->DescrEdit->text(), u"Example page"_s);
        QCOMPARE(dialog->LinkEdit->text(), u"http://127.0.0.1:8000/"_s);
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        // The foreground was read once, although the capture waited for two modal windows to
        // close.
        QCOMPARE(m_fakes.foregroundWindow->asked(), 1);
        dialog->hide();

        // The exit save began while the key waited: the dialog stays away.
        outer.show();
        m_fakes.hotKeys->press(CtrlAltS);
        // Busy is set after the press but before the last modal window closes, so the waiting
        // capture sees it when it resumes.
        m_form->setTreeBusy(true);
        outer.hide();
        QTest::qWait(50);
        QVERIFY(!visibleAddDialog());
        // Cleared again so that cleanup and the host's destructor run with a free tree.
        m_form->setTreeBusy(false);
    }

    void pressesThatChangeNothing()
    {
        TfrOptions options(*m_form, m_fakes.services);
        // Another registered key of the system (another index) is not the capture key.
        const quint16 other = m_fakes.hotKeys->AddHotKey(CtrlAlt | 'Q');
        QVERIFY(other != 0);
        m_fakes.hotKeys->press(CtrlAlt | 'Q');
        QVERIFY(!visibleAddDialog());
        // While the exit save owns the tree a press changes nothing.
        m_form->setTreeBusy(true);
        m_fakes.hotKeys->press(CtrlAltS);
        QVERIFY(!visibleAddDialog());
        m_form->setTreeBusy(false);
        // A press that arrives once the main window has closed (it waited for the exit save).
        m_form->show();
        // close() returns true once the main window has accepted closing.
        QVERIFY(m_form->close());
        m_fakes.hotKeys->press(CtrlAltS);
        QVERIFY(!visibleAddDialog());
        QVERIFY(!m_form->isVisible());
        // None of the three presses read the foreground window.
        QCOMPARE(m_fakes.foregroundWindow->asked(), 0);
    }
};

// A full QApplication is needed here, since the tests show widgets and send them key events.
QTEST_MAIN(TestTfrOptions)
#include "tst_tfroptions.moc"
