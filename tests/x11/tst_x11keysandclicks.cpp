// The built programs under a real window manager, driven by XTest keys and clicks as a user drives them:
// the tree's editor, clipboard keys, collapse and right click, the Options window reached from the
// toolbar, the broken-link question, and the title bars of the windows. What the keys did to the tree is
// read back from the bookmark file the program saves when a termination signal ends it.

#include "main/core/bookmarkfile.h"
#include "tests/common/treetext.h"
#include "tests/common/windowmanager.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace vellumite;
using vellumite::treetext::addBookmark;
using vellumite::treetext::addCategory;
using namespace Qt::StringLiterals;

namespace {

const QString MainTitle = u"Vellumite Portable Edition"_s;

// What an X client prints, one line an item.
QStringList clientLines(const QString &client, const QStringList &arguments)
{
    QProcess process;
    process.start(client, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The shown windows whose title is exactly `title`.
QStringList shownWindows(const QString &title)
{
    return clientLines(
        u"xdotool"_s,
        { u"search"_s, u"--onlyvisible"_s, u"--name"_s, u'^' + QRegularExpression::escape(title) + u'$' });
}

QString onlyShownWindow(const QString &title)
{
    const QStringList windows = shownWindows(title);
    return windows.size() == 1 ? windows.constFirst() : QString();
}

// The actions the window manager offers for a window: "MINIMIZE", "MAXIMIZE_HORZ", "CLOSE"...
QStringList allowedActions(const QString &window)
{
    const QStringList lines = clientLines(u"xprop"_s, { u"-id"_s, window, u"_NET_WM_ALLOWED_ACTIONS"_s });
    QStringList actions;
    if (lines.isEmpty())
        return actions;
    for (const QString &atom : lines.constFirst().section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        actions << atom.trimmed().section(u"_ACTION_"_s, 1);
    return actions;
}

// The window's outer width, its frame included.
int frameWidth(const QString &window)
{
    for (const QString &line : clientLines(u"xwininfo"_s, { u"-id"_s, window, u"-frame"_s })) {
        if (line.trimmed().startsWith(u"Width:"_s))
            return line.section(u':', 1).trimmed().toInt();
    }
    return 0;
}

void keys(const QStringList &names)
{
    xdotool(QStringList { u"key"_s, u"--delay"_s, u"80"_s } + names);
    QTest::qWait(300);
}

void typeText(const QString &text)
{
    xdotool({ u"type"_s, u"--delay"_s, u"60"_s, text });
    QTest::qWait(200);
}

// A click at a point of the window's client area.
void clickAt(const QString &window, QPoint at, int button = 1)
{
    xdotool({ u"mousemove"_s, u"--window"_s, window, QString::number(at.x()), QString::number(at.y()) });
    QTest::qWait(100);
    xdotool({ u"click"_s, QString::number(button) });
    QTest::qWait(400);
}

// The pointer out of the way, where it raises no hint.
void movePointerAway()
{
    xdotool({ u"mousemove"_s, u"0"_s, u"0"_s });
}

// A tree as one line whatever the order of each folder's nodes: a category and a bookmark sort alike
// in the tree, so which of them comes first is left open.
QString describeSorted(const BookmarkNode &parent)
{
    QStringList parts;
    for (int row = 0; row < parent.childCount(); ++row) {
        const BookmarkNode &child = *parent.child(row);
        if (child.record.IsCategory)
            parts << QString(u'[' + child.record.CategoryName + u' ' + describeSorted(child)).trimmed()
                    + u']';
        else
            parts << child.record.Description + u'=' + child.record.Link;
    }
    parts.sort();
    return parts.join(u' ');
}

// The toolbar buttons' centres in the main window: the banner starts at its top left corner.
constexpr QPoint CheckLinksButton(299, 41);
constexpr QPoint OptionsButton(383, 41);
// The tree's rows, 18 pixels high, and far below the few rows the tests' trees have.
constexpr QPoint FirstRow(100, 114);
constexpr int RowHeight = 18;
constexpr QPoint EmptyTreeSpace(300, 420);

// The program in a folder of its own with a bookmark file made of `tree`.
class RunningProgram
{
public:
    explicit RunningProgram(const BookmarkTree &tree)
    {
        if (!m_folder.isValid() || !m_runtime.isValid())
            return;
        const QString program = m_folder.filePath(u"PortableVellumite"_s);
        if (!QFile::copy(QStringLiteral(VELLUMITE_PROGRAM), program))
            return;
        if (!BookmarkFile::saveToFile(tree, bookmarkFile()).isEmpty())
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {});
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits for the main window and clicks the tree's first row: it holds the focus and the selection.
    bool showsItsWindow()
    {
        if (!m_process.waitForStarted())
            return false;
        if (!QTest::qWaitFor([this] { return !onlyShownWindow(MainTitle).isEmpty(); }, 15000))
            return false;
        m_window = onlyShownWindow(MainTitle);
        xdotool({ u"windowactivate"_s, u"--sync"_s, m_window });
        QTest::qWait(500);
        clickAt(m_window, FirstRow);
        return true;
    }

    const QString &window() const { return m_window; }
    qint64 processId() const { return m_process.processId(); }

    // Ends the program as the system would and reads back what it saved.
    QString endAndDescribe()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(10000) || m_process.exitCode() != 0)
            return u"(the program did not end well)"_s;
        BookmarkTree saved;
        if (const QString failure = BookmarkFile::loadFromFile(saved, bookmarkFile()); !failure.isEmpty())
            return failure;
        return saved.firstNode() ? describeSorted(*saved.firstNode()) : QString();
    }

private:
    QString bookmarkFile() const { return m_folder.filePath(u"Bookmarks.lkb"_s); }

    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QProcess m_process;
    QString m_window;
};

// Bookmarks > [Alpha a1 a2] [Beta b1] c1, the root open, Alpha as `alphaOpen` says.
void makeSmallTree(BookmarkTree &tree, bool alphaOpen = false)
{
    BookmarkNode *root = tree.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
    root->setState(NodeState::Expanded, true);
    BookmarkNode *alpha = addCategory(*root, u"Alpha"_s);
    addBookmark(*alpha, u"a1"_s, u"http://a1/"_s);
    addBookmark(*alpha, u"a2"_s, u"http://a2/"_s);
    alpha->setState(NodeState::Expanded, alphaOpen);
    addBookmark(*addCategory(*root, u"Beta"_s), u"b1"_s, u"http://b1/"_s);
    addBookmark(*root, u"c1"_s, u"http://c1/"_s);
}

const QString SmallTree = u"[Alpha a1=http://a1/ a2=http://a2/] [Beta b1=http://b1/] c1=http://c1/"_s;

} // namespace

class TestX11KeysAndClicks : public WindowManagedTest
{
    Q_OBJECT

public:
    TestX11KeysAndClicks()
        : WindowManagedTest({ u"xdotool"_s, u"xprop"_s, u"xwininfo"_s })
    { }

private slots:
    // F2, a new name, then Tab or Shift+Tab: the edit is accepted and ends; what is typed next goes to
    // the tree, never into an editor on another row or column.
    void tabEndsTheRename_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::newRow("Tab") << u"Tab"_s;
        QTest::newRow("Shift+Tab") << u"shift+Tab"_s;
    }
    void tabEndsTheRename()
    {
        QFETCH(QString, tab);
        BookmarkTree tree;
        makeSmallTree(tree);
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());
        keys({ u"Down"_s, u"F2"_s });
        typeText(u"Renamed"_s);
        keys({ tab });
        typeText(u"Z"_s);
        keys({ u"Return"_s });
        QCOMPARE(program.endAndDescribe(),
                 u"[Beta b1=http://b1/] [Renamed a1=http://a1/ a2=http://a2/] c1=http://c1/"_s);
    }

    // The tree's own clipboard keys with the menu's rules: Ctrl+C and Ctrl+V copy a category into
    // another, Shift+Insert pastes again, Ctrl+X and Ctrl+V move; a paste onto a bookmark does nothing.
    void clipboardKeysCopyCutAndPaste()
    {
        BookmarkTree tree;
        makeSmallTree(tree);
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());
        // Alpha; Beta is two rows down (Alpha is closed).
        keys({ u"Down"_s, u"ctrl+c"_s, u"Down"_s, u"ctrl+v"_s, u"shift+Insert"_s });
        // c1 is the last row: a paste onto a bookmark does nothing.
        keys({ u"End"_s, u"ctrl+v"_s });
        // Beta cut and pasted into Alpha.
        keys({ u"Home"_s, u"Down"_s, u"Down"_s, u"ctrl+x"_s, u"Up"_s, u"ctrl+v"_s });
        QCOMPARE(program.endAndDescribe(),
                 u"[Alpha [Beta [Alpha a1=http://a1/ a2=http://a2/] [Alpha a1=http://a1/ a2=http://a2/] "
                 u"b1=http://b1/] a1=http://a1/ a2=http://a2/] c1=http://c1/"_s);
    }

    // A collapse deselects what it hides, so that Delete acts only on what the user sees. Collapse all
    // hides the focused bookmark: the category that hides it takes the focus and the selection, and
    // goes. Left on the category (the focus moved there with Ctrl+Up, the bookmarks still selected)
    // leaves nothing selected: Delete asks nothing.
    void collapseDeselectsWhatItHides_data()
    {
        QTest::addColumn<QStringList>("collapse");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("left");
        QTest::newRow("Collapse all")
            << QStringList { u"ctrl+r"_s } << true << u"[Beta b1=http://b1/] c1=http://c1/"_s;
        QTest::newRow("Left on the category")
            << QStringList { u"ctrl+Up"_s, u"Left"_s } << false << SmallTree;
    }
    void collapseDeselectsWhatItHides()
    {
        QFETCH(QStringList, collapse);
        QFETCH(bool, asked);
        QFETCH(QString, left);
        BookmarkTree tree;
        makeSmallTree(tree, true);
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());
        // a2 focused and selected, then a1 too (Shift+Up keeps a2 in the selection).
        keys(QStringList { u"Down"_s, u"Down"_s, u"Down"_s, u"shift+Up"_s } + collapse);
        keys({ u"Delete"_s });
        if (asked) {
            QTRY_COMPARE_WITH_TIMEOUT(shownWindows(u"Warning!"_s).size(), 1, 5000);
            keys({ u"Return"_s });
        } else {
            QTest::qWait(500);
            QVERIFY(shownWindows(u"Warning!"_s).isEmpty());
        }
        QCOMPARE(program.endAndDescribe(), left);
    }

    // A right click below the rows clears the selection first: the Delete key then has nothing to
    // delete, and the menu offered nothing either.
    void rightClickOnEmptySpaceClearsTheSelection()
    {
        BookmarkTree tree;
        makeSmallTree(tree);
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());
        // c1, the fourth row.
        clickAt(program.window(), FirstRow + QPoint(0, 3 * RowHeight));
        clickAt(program.window(), EmptyTreeSpace, 3);
        keys({ u"Escape"_s, u"Delete"_s });
        QTest::qWait(500);
        QVERIFY(shownWindows(u"Warning!"_s).isEmpty());
        keys({ u"Return"_s });
        QCOMPARE(program.endAndDescribe(), SmallTree);
    }

    // "Delete all broken links" from the toolbar's menu asks first; No keeps them, Yes deletes them.
    // The question, and a message captioned with the program's name, have the close button alone and
    // are wide enough for their captions.
    void brokenLinksGoOnlyWhenTheUserAgrees()
    {
        BookmarkTree tree;
        makeSmallTree(tree);
        tree.forEach([](BookmarkNode &node) {
            if (node.record.Description == u"a1"_s || node.record.Description == u"c1"_s)
                node.record.LinkState = LinkBroken;
        });
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());

        // The root alone cannot be deleted: its message is captioned with the program's name.
        keys({ u"Delete"_s });
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(MainTitle).size() == 2, 5000);
        QString message;
        for (const QString &window : shownWindows(MainTitle)) {
            if (window != program.window())
                message = window;
        }
        checkCloseButtonOnly(message);
        QFont titleFont(u"Sans"_s, 8, QFont::Bold);
        QVERIFY2(frameWidth(message) >= QFontMetrics(titleFont).horizontalAdvance(MainTitle) + 60,
                 qPrintable(QString::number(frameWidth(message))));
        keys({ u"Return"_s });
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(MainTitle).size(), 1, 5000);

        for (const QString &answer : { u"Escape"_s, u"Return"_s }) {
            clickAt(program.window(), CheckLinksButton);
            movePointerAway();
            // The last item of the menu.
            keys({ u"Up"_s, u"Return"_s });
            QTRY_COMPARE_WITH_TIMEOUT(shownWindows(u"Warning!"_s).size(), 1, 5000);
            checkCloseButtonOnly(onlyShownWindow(u"Warning!"_s));
            keys({ answer });
            QTRY_VERIFY_WITH_TIMEOUT(shownWindows(u"Warning!"_s).isEmpty(), 5000);
        }
        QCOMPARE(program.endAndDescribe(), u"[Alpha a2=http://a2/] [Beta b1=http://b1/]"_s);
    }

    // Options from the toolbar: Enter right after it opens closes it, and so does Enter in the hot-key
    // field or on the browser list, never opening a file dialog; Enter after it closed does not open
    // it again, as the toolbar button took no focus. Its title bar has the close button alone.
    void enterInTheOptionsWindow_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("right after it opens") << QStringList {};
        // From the first browse button: three fields and two browse buttons on.
        const QStringList toTheList(5, u"Tab"_s);
        QTest::newRow("on the browser list") << toTheList + QStringList { u"Down"_s };
        QTest::newRow("in the hot-key field") << toTheList + QStringList { u"Tab"_s };
    }
    void enterInTheOptionsWindow()
    {
        QFETCH(QStringList, before);
        BookmarkTree tree;
        makeSmallTree(tree);
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());
        clickAt(program.window(), OptionsButton);
        movePointerAway();
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(u"Options"_s).size(), 1, 5000);
        checkCloseButtonOnly(onlyShownWindow(u"Options"_s));
        if (!before.isEmpty())
            keys(before);
        keys({ u"Return"_s });
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(u"Options"_s).isEmpty(), 5000);
        keys({ u"Return"_s });
        QTest::qWait(1000);
        QVERIFY(shownWindows(u"Options"_s).isEmpty());
        // Nothing but the main window came up: no file dialog.
        QCOMPARE(clientLines(
                     u"xdotool"_s,
                     { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(program.processId()) }),
                 QStringList { program.window() });
        QCOMPARE(program.endAndDescribe(), SmallTree);
    }

    // Space on the focused browse button opens its picker, whose title bar has the close button alone;
    // Escape ends it and then the Options window, and nothing changed.
    void browseButtonOpensItsPickerOnSpace()
    {
        BookmarkTree tree;
        makeSmallTree(tree);
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());
        clickAt(program.window(), OptionsButton);
        movePointerAway();
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(u"Options"_s).size(), 1, 5000);
        keys({ u"space"_s });
        const QString title = u"Please select a directory of IExplorer Favorites"_s;
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(title).size(), 1, 5000);
        checkCloseButtonOnly(onlyShownWindow(title));
        keys({ u"Escape"_s });
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(title).isEmpty(), 5000);
        keys({ u"Escape"_s });
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(u"Options"_s).isEmpty(), 5000);
        QCOMPARE(program.endAndDescribe(), SmallTree);
    }

    // Ctrl+F: the search window offers maximise; minimised, it comes back at once.
    void searchWindowKeepsItsDesignedButtons()
    {
        BookmarkTree tree;
        makeSmallTree(tree);
        RunningProgram program(tree);
        QVERIFY(program.showsItsWindow());
        keys({ u"ctrl+f"_s });
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(u"Search"_s).size(), 1, 5000);
        const QString search = onlyShownWindow(u"Search"_s);
        const QStringList actions = allowedActions(search);
        QVERIFY2(actions.contains(u"MAXIMIZE_HORZ"_s) && actions.contains(u"CLOSE"_s),
                 qPrintable(actions.join(u' ')));
        xdotool({ u"windowminimize"_s, search });
        QTest::qWait(500);
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(u"Search"_s), QStringList { search }, 5000);
        keys({ u"Escape"_s });
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(u"Search"_s).isEmpty(), 5000);
        QCOMPARE(program.endAndDescribe(), SmallTree);
    }

    // The feedback window has its close button alone.
    void feedbackWindowHasTheCloseButtonAlone()
    {
        QProcess feedback;
        feedback.start(QStringLiteral(VELLUMITE_FEEDBACK), {});
        QVERIFY(feedback.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(u"Uninstall feedback"_s).size(), 1, 10000);
        checkCloseButtonOnly(onlyShownWindow(u"Uninstall feedback"_s));
        feedback.terminate();
        QVERIFY(feedback.waitForFinished(5000));
    }

private:
    static void checkCloseButtonOnly(const QString &window)
    {
        QVERIFY(!window.isEmpty());
        QStringList actions;
        QTRY_VERIFY_WITH_TIMEOUT(!(actions = allowedActions(window)).isEmpty(), 5000);
        QVERIFY2(actions.contains(u"CLOSE"_s), qPrintable(actions.join(u' ')));
        QVERIFY2(!actions.contains(u"MINIMIZE"_s), qPrintable(actions.join(u' ')));
        QVERIFY2(!actions.contains(u"MAXIMIZE_HORZ"_s), qPrintable(actions.join(u' ')));
    }
};

QTEST_MAIN(TestX11KeysAndClicks)
#include "tst_x11keysandclicks.moc"
