/*
 * Tests the add and edit bookmark dialogs against a fake tree editor and a recording balloon hint,
 * driving them through their public widgets and button handlers rather than through the main
 * window. FakeTree builds a root holding the category News with the bookmark Paper, and counts
 * updates and selections so each test can tell where a node went and what the dialog wrote.
 * RecordingBalloon keeps each warning instead of drawing it. Data-driven slots cover placement,
 * validation, priority and the Opera block; the later slots send real key presses and grab pixels,
 * so they need a shown, exposed window.
 */
#include "main/core/bookmarkedit.h"
#include "main/dialogs/tfraddbookmark.h"
#include "main/widgets/balloonhint.h"
#include "main/widgets/windowfont.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

// The browser code FakeTree reports; the tests expect it as the ImageIndex of every bookmark the
// dialog adds or edits.
constexpr qint32 OpenWithBrowser = 2;

// The main window's tree as the dialog sees it, over a plain node tree.
class FakeTree final : public BookmarkTreeEditor
{
public:
    // One top-level root, News under it and Paper under News; tests that need another shape (a
    // stray top-level node, or an empty tree) change `nodes` after construction.
    FakeTree()
    {
        root = nodes.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
        news = root->appendChild(std::make_unique<BookmarkNode>(category(u"News"_s)));
        page = news->appendChild(std::make_unique<BookmarkNode>(bookmark(u"Paper"_s, u"http://paper/"_s)));
    }

    static TBookmark category(const QString &name) { return makeCategoryRecord(name); }
    static TBookmark bookmark(const QString &title, const QString &link)
    {
        return makeBookmarkRecord(title, link, 0);
    }

    // Setting `available` to false stands for the tree being owned elsewhere; busyTreeIsLeftAlone
    // checks that nothing is read or changed then.
    bool isTreeAvailable() const override { return available; }
    const BookmarkTree &tree() const override { return nodes; }
    BookmarkNode *focusedNode() const override { return focused; }
    // Appends at the end, so placement finds the added node as its parent's last child.
    BookmarkNode *appendNode(BookmarkNode &parent, TBookmark record) override
    {
        return parent.appendChild(std::make_unique<BookmarkNode>(std::move(record)));
    }
    // Counted so edit tests can prove the record was replaced in place and no node was appended.
    void updateNode(BookmarkNode &node, TBookmark record) override
    {
        node.record = std::move(record);
        ++updates;
    }
    // Records both the selection and the focus; a count of zero is how the tests prove the dialog
    // refused the input.
    void selectOnly(BookmarkNode *node) override
    {
        selected = node;
        focused = node;
        ++selections;
    }
    qint32 browserCode() const override { return OpenWithBrowser; }

    // Public so tests set focus and availability directly and read the results back.
    BookmarkTree nodes;
    BookmarkNode *root = nullptr;
    BookmarkNode *news = nullptr;
    BookmarkNode *page = nullptr;
    BookmarkNode *focused = nullptr;
    BookmarkNode *selected = nullptr;
    bool available = true;
    int updates = 0;
    int selections = 0;
};

// One recorded showBalloon call with all its arguments, so balloons() can check anchor, position,
// icon, title, text and width.
struct Balloon
{
    QWidget *anchor;
    QPoint point;
    BalloonIcon icon;
    QString title;
    QString text;
    int width;
};

// Records each balloon in call order instead of showing it.
class RecordingBalloon final : public BalloonHint
{
public:
    void showBalloon(QWidget *anchor, QPoint point, BalloonIcon icon, const QString &title,
                     const QString &text, int preferredWidth) override
    {
        shown.push_back({ anchor, point, icon, title, text, preferredWidth });
    }
    void hideBalloon() override { ++hides; }

    std::vector<Balloon> shown;
    int hides = 0;
};

// Which node is focused before an add; TopLevelBookmark is a bookmark placed beside the root at
// top level, built only in placement.
enum class Focus { Nothing, Category, Bookmark, Root, TopLevelBookmark };
// The parent the added node is expected under.
enum class Where { UnderRoot, UnderNews, Nowhere };

} // namespace

// Registered so QTest data columns can hold these enums and AddKind.
Q_DECLARE_METATYPE(Focus)
Q_DECLARE_METATYPE(Where)
Q_DECLARE_METATYPE(AddKind)

class TestAddBookmarkDialog : public QObject
{
    Q_OBJECT

private slots:
    // A focused category takes the new node as its child, a focused bookmark puts it beside itself
    // in its category, and no focus, the root itself or a node outside the root all send it under
    // the root, so the tree never gains a second top-level node.
    void placement_data()
    {
        QTest::addColumn<AddKind>("kind");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<Where>("where");

        QTest::newRow("category under focused category")
            << AddKind::Category << Focus::Category << Where::UnderNews;
        QTest::newRow("category beside focused bookmark")
            << AddKind::Category << Focus::Bookmark << Where::UnderNews;
        QTest::newRow("bookmark under focused category")
            << AddKind::Bookmark << Focus::Category << Where::UnderNews;
        QTest::newRow("bookmark beside focused bookmark")
            << AddKind::Bookmark << Focus::Bookmark << Where::UnderNews;
        QTest::newRow("nothing focused goes under the root")
            << AddKind::Bookmark << Focus::Nothing << Where::UnderRoot;
        QTest::newRow("focused root") << AddKind::Category << Focus::Root << Where::UnderRoot;
        QTest::newRow("never a second top-level node")
            << AddKind::FilledBookmark << Focus::TopLevelBookmark << Where::UnderRoot;
    }

    void placement()
    {
        QFETCH(AddKind, kind);
        QFETCH(Focus, focus);
        QFETCH(Where, where);

        FakeTree tree;
        // Added before `before` is counted, so it does not disturb the count comparison; only the
        // TopLevelBookmark row focuses it.
        BookmarkNode *stray = tree.nodes.topLevel().appendChild(
            std::make_unique<BookmarkNode>(FakeTree::bookmark(u"Stray"_s, u"http://stray/"_s)));
        const std::map<Focus, BookmarkNode *> focused { { Focus::Nothing, nullptr },
                                                        { Focus::Category, tree.news },
                                                        { Focus::Bookmark, tree.page },
                                                        { Focus::Root, tree.root },
                                                        { Focus::TopLevelBookmark, stray } };
        // at() would throw for a missing key; the map covers all five Focus values.
        tree.focused = focused.at(focus);

        AddBookmarkDialogs dialogs(nullptr, tree);
        // The add dialog comes back already shown, in add mode, with "Add" on its OK button.
        TfrAddBookmark *dialog = dialogs.AddBookmarkCategory(kind);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->mode(), TfrAddBookmark::AddMode);
        QCOMPARE(dialog->OKButton->text(), u"Add"_s);
        if (kind == AddKind::Category) {
            QCOMPARE(dialog->windowTitle(), u"Add category"_s);
            dialog->CategName->setText(u"New"_s);
            // Typed with a bare line feed; the expected record below stores it with a carriage
            // return and line feed.
            dialog->ComentDirect->setPlainText(u"line one\nline two"_s);
        } else {
            QCOMPARE(dialog->windowTitle(), u"Add bookmark"_s);
            dialog->DescrEdit->setText(u"New"_s);
            dialog->LinkEdit->setText(u"http://new/"_s);
        }
        const qsizetype before = tree.nodes.totalCount();
        dialog->OKButtonClick();

        QCOMPARE(tree.nodes.totalCount(), before + 1);
        BookmarkNode *parent = where == Where::UnderNews ? tree.news : tree.root;
        // The last child, since FakeTree::appendNode appends at the end.
        BookmarkNode *added = parent->child(parent->childCount() - 1);
        QCOMPARE(added->record.name(), u"New"_s);
        QCOMPARE(tree.selected, added);
        QCOMPARE(tree.focused, added);
        QVERIFY(!dialog->isVisible());
        // OK hides the dialog without destroying it: addDialog() still returns the same object for
        // the next add.
        QCOMPARE(dialogs.addDialog(), dialog); // only hidden, kept for the next add

        // The whole record is compared, so any field the dialog writes beyond these, which keep
        // TBookmark's defaults, fails. Both kinds are editable and low priority; a category gets
        // the folder image and LinkCategory, a bookmark the browser code and LinkNotVerified.
        TBookmark expected;
        expected.Editable = true;
        expected.PriorityColor = PriorityLow;
        if (kind == AddKind::Category) {
            expected.CategoryName = u"New"_s;
            expected.Comment = u"line one\r\nline two"_s;
            expected.IsCategory = true;
            expected.ImageIndex = FolderImageIndex;
            expected.LinkState = LinkCategory;
        } else {
            expected.Description = u"New"_s;
            expected.Link = u"http://new/"_s;
            expected.ImageIndex = OpenWithBrowser;
            expected.LinkState = LinkNotVerified;
        }
        QCOMPARE(added->record, expected);
    }

    // With no nodes and no focus there is no parent to add to, and addTargetParent says so with
    // nullptr.
    void addTargetOfAnEmptyTree()
    {
        const BookmarkTree empty;
        QCOMPARE(addTargetParent(empty, nullptr), nullptr);
    }

    // After a failed load the tree may hold nothing to add to; the dialog keeps the input and says so.
    void addingToAnEmptyTreeDoesNotPretend()
    {
        FakeTree tree;
        // Removes the root as well, leaving no node to add under.
        tree.nodes.clear();
        RecordingBalloon balloon;
        AddBookmarkDialogs dialogs(nullptr, tree);
        TfrAddBookmark *dialog = dialogs.AddBookmarkCategory(AddKind::Bookmark);
        dialog->setBalloonHint(&balloon);
        dialog->DescrEdit->setText(u"Kept"_s);
        dialog->LinkEdit->setText(u"http://kept/"_s);
        // The input is valid but has nowhere to go: the dialog stays open with its text, selects
        // nothing, and shows one balloon on the OK button rather than on a field.
        dialog->OKButtonClick();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->DescrEdit->text(), u"Kept"_s);
        QCOMPARE(tree.selections, 0);
        QCOMPARE(balloon.shown.size(), 1u);
        QCOMPARE(balloon.shown[0].anchor, dialog->OKButton);
    }

    // Empty fields are warned about one at a time, the name before the link; a single space counts
    // as filled, so blank text passes. An empty `field` means the add must succeed with no
    // balloon.
    void balloons_data()
    {
        QTest::addColumn<bool>("categoryPage");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");

        QTest::newRow("no category name")
            << true << QString() << QString() << u"CategName"_s << u"The category name is not specified!"_s;
        QTest::newRow("both empty: the name first")
            << false << QString() << QString() << u"DescrEdit"_s << u"The name is not specified!"_s;
        QTest::newRow("no name") << false << QString() << u"http://a/"_s << u"DescrEdit"_s
                                 << u"The name is not specified!"_s;
        QTest::newRow("no link") << false << u"A"_s << QString() << u"LinkEdit"_s
                                 << u"The link is not specified!"_s;
        QTest::newRow("blank category name passes") << true << u" "_s << QString() << QString() << QString();
        QTest::newRow("blank name and link pass") << false << u" "_s << u" "_s << QString() << QString();
    }

    void balloons()
    {
        QFETCH(bool, categoryPage);
        QFETCH(QString, name);
        QFETCH(QString, link);
        QFETCH(QString, field);
        QFETCH(QString, text);

        FakeTree tree;
        RecordingBalloon balloon;
        // Built directly, without AddBookmarkDialogs, so prepareAdd and show are called by hand.
        TfrAddBookmark dialog(tree);
        dialog.setBalloonHint(&balloon);
        dialog.prepareAdd(categoryPage ? AddKind::Category : AddKind::Bookmark);
        dialog.show();
        (categoryPage ? dialog.CategName : dialog.DescrEdit)->setText(name);
        dialog.LinkEdit->setText(link);
        const qsizetype before = tree.nodes.totalCount();
        dialog.OKButtonClick();

        // A passing row adds exactly one node and hides the dialog.
        if (field.isEmpty()) {
            QVERIFY(balloon.shown.empty());
            QCOMPARE(tree.nodes.totalCount(), before + 1);
            QVERIFY(!dialog.isVisible());
            return;
        }
        QCOMPARE(balloon.shown.size(), 1u);
        const Balloon &shown = balloon.shown.front();
        // The balloon is anchored on the first empty field, found by object name.
        QCOMPARE(shown.anchor->objectName(), field);
        // Fixed warning geometry: point (10, 10) in the anchor and a preferred width of 300.
        QCOMPARE(shown.point, QPoint(10, 10));
        QCOMPARE(shown.icon, BalloonIcon::Warning);
        QCOMPARE(shown.title, u"Warning!"_s);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.width, 300);
        // A refused add leaves the tree and the selection untouched and the dialog open.
        QCOMPARE(tree.nodes.totalCount(), before);
        QCOMPARE(tree.selections, 0);
        QVERIFY(dialog.isVisible());
    }

    // `index` is the list entry expected when the edit opens, `chosen` the entry then picked, and
    // `stored` the colour expected after OK; -1 means no entry of the list, so a colour with no
    // entry shows none.
    void priority_data()
    {
        QTest::addColumn<bool>("isCategory");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<quint32>("stored");

        QTest::newRow("high bookmark") << false << PriorityHigh << 0 << 1 << PriorityMedium;
        QTest::newRow("medium category") << true << PriorityMedium << 1 << 0 << PriorityHigh;
        QTest::newRow("low bookmark") << false << PriorityLow << 2 << 2 << PriorityLow;
        QTest::newRow("low category to high") << true << PriorityLow << 2 << 0 << PriorityHigh;
        // A colour none of the three (from a file written elsewhere) is kept unless the user chooses.
        QTest::newRow("other colour kept") << false << quint32(0x00123456) << -1 << -1 << quint32(0x00123456);
        // Picking entry 1 replaces the foreign colour with medium.
        QTest::newRow("other colour replaced") << true << quint32(0x00123456) << -1 << 1 << PriorityMedium;
    }

    void priority()
    {
        QFETCH(bool, isCategory);
        QFETCH(quint32, colour);
        QFETCH(int, index);
        QFETCH(int, chosen);
        QFETCH(quint32, stored);

        FakeTree tree;
        // The category page edits News, the bookmark page edits Paper.
        BookmarkNode *node = isCategory ? tree.news : tree.page;
        node->record.PriorityColor = colour;
        tree.focused = node;
        AddBookmarkDialogs dialogs(nullptr, tree);
        std::unique_ptr<TfrAddBookmark> dialog = dialogs.prepareEditDialog();
        QVERIFY(dialog);
        // The category page's priority list is ParentBox; the bookmark page's is ParentBox1.
        QComboBox *list = isCategory ? dialog->ParentBox : dialog->ParentBox1;
        // The list shows the node's priority whatever it showed before (the other page's list stays).
        QCOMPARE(list->currentIndex(), index);
        // The other page's list stays at the low entry.
        QCOMPARE((isCategory ? dialog->ParentBox1 : dialog->ParentBox)->currentIndex(), PriorityLowIndex);
        // Choosing -1 leaves no entry selected, which must keep the stored colour as it was.
        list->setCurrentIndex(chosen);
        dialog->OKButtonClick();
        QCOMPARE(node->record.PriorityColor, stored);
    }

    // Entries 0 to 2 map to colours and back to the same entry; 3 and -1 give no colour.
    void priorityIndexBothWays()
    {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(priorityIndexOf(priorityColourAt(i).value()), i);
        QCOMPARE(priorityColourAt(3), std::nullopt);
        QCOMPARE(priorityColourAt(-1), std::nullopt);
    }

    void editKeepsLinkState_data()
    {
        QTest::addColumn<int>("linkState");
        QTest::newRow("alive") << LinkAlive;
        QTest::newRow("broken") << LinkBroken;
        QTest::newRow("not verified") << LinkNotVerified;
    }

    // Editing must keep the link state the record had, unlike an add, which marks it not verified.
    void editKeepsLinkState()
    {
        QFETCH(int, linkState);
        FakeTree tree;
        tree.page->record.LinkState = linkState;
        tree.page->record.Comment = u"old\r\ncomment"_s;
        tree.focused = tree.page;
        AddBookmarkDialogs dialogs(nullptr, tree);
        std::unique_ptr<TfrAddBookmark> dialog = dialogs.prepareEditDialog();
        QCOMPARE(dialog->windowTitle(), u"Edit bookmark"_s);
        QCOMPARE(dialog->OKButton->text(), u"Edit"_s);
        QCOMPARE(dialog->mode(), TfrAddBookmark::EditMode);
        QCOMPARE(dialog->DescrEdit->text(), u"Paper"_s);
        // The stored carriage return and line feed are shown as a bare line feed and written back
        // unchanged below.
        QCOMPARE(dialog->CommentText->toPlainText(), u"old\ncomment"_s);
        dialog->LinkEdit->setText(u"http://moved/"_s);
        const qsizetype before = tree.nodes.totalCount();
        dialog->OKButtonClick();
        // An edit adds no node and updates the record exactly once.
        QCOMPARE(tree.nodes.totalCount(), before);
        QCOMPARE(tree.updates, 1);
        QCOMPARE(tree.page->record.Link, u"http://moved/"_s);
        QCOMPARE(tree.page->record.LinkState, linkState);
        QCOMPARE(tree.page->record.Comment, u"old\r\ncomment"_s);
        // The edit writes the browser code into ImageIndex.
        QCOMPARE(tree.page->record.ImageIndex, OpenWithBrowser);
        QCOMPARE(tree.selected, tree.page);
    }

    // Every row expects the same rebuild, whatever ImportSource says: ID keeps its tab, NAME, URL
    // and DESCRIPTION are written with eight spaces and the edited values, and the comment's line
    // break becomes two U+0002 characters inside DESCRIPTION, so a comment line such as URL=...
    // stays part of the description and never becomes a field of its own. A category writes an
    // empty URL.
    void operaEntryFollowsTheEdit_data()
    {
        QTest::addColumn<int>("importSource");
        QTest::addColumn<bool>("isCategory");
        QTest::addColumn<QString>("expectedBlock");

        const QString rebuilt = u"#URL\r\n\tID=5\r\n        NAME=Daily\r\n        URL=http://daily/\r\n"
                                u"        DESCRIPTION=one\u0002\u0002URL=http://evil/\r\n"_s;
        // A block an export stored in a node of another origin follows the edit as well.
        QTest::newRow("favorites block rebuilt") << int(FromFavorites) << false << rebuilt;
        QTest::newRow("firefox block rebuilt") << int(FromFirefox) << false << rebuilt;
        QTest::newRow("opera bookmark rebuilt")
            << int(FromOpera) << false
            << u"#URL\r\n\tID=5\r\n        NAME=Daily\r\n        URL=http://daily/\r\n"
               u"        DESCRIPTION=one\u0002\u0002URL=http://evil/\r\n"_s;
        QTest::newRow("opera category rebuilt with an empty link")
            << int(FromOpera) << true
            << u"#URL\r\n\tID=5\r\n        NAME=Daily\r\n        URL=\r\n"
               u"        DESCRIPTION=one\u0002\u0002URL=http://evil/\r\n"_s;
    }

    void operaEntryFollowsTheEdit()
    {
        QFETCH(int, importSource);
        QFETCH(bool, isCategory);
        QFETCH(QString, expectedBlock);

        FakeTree tree;
        BookmarkNode *node = isCategory ? tree.news : tree.page;
        node->record.ImportSource = importSource;
        // The stored block has tab-indented NAME and URL and no DESCRIPTION; only the ID line
        // survives as it was.
        node->record.OperaBlock = u"#URL\r\n\tID=5\r\n\tNAME=Paper\r\n\tURL=http://paper/"_s;
        tree.focused = node;
        AddBookmarkDialogs dialogs(nullptr, tree);
        std::unique_ptr<TfrAddBookmark> dialog = dialogs.prepareEditDialog();
        if (isCategory) {
            dialog->CategName->setText(u"Daily"_s);
            dialog->ComentDirect->setPlainText(u"one\nURL=http://evil/"_s);
        } else {
            dialog->DescrEdit->setText(u"Daily"_s);
            dialog->LinkEdit->setText(u"http://daily/"_s);
            dialog->CommentText->setPlainText(u"one\nURL=http://evil/"_s);
        }
        dialog->OKButtonClick();
        QCOMPARE(node->record.OperaBlock, expectedBlock);
        // The record's own comment is stored with a carriage return and line feed, apart from the
        // block's encoding.
        QCOMPARE(node->record.Comment, u"one\r\nURL=http://evil/"_s);
    }

    // Neither an unfocused tree nor a focused root gives an edit dialog, and Edit1Click then
    // changes nothing.
    void editLeavesRootAndEmptyFocusAlone()
    {
        FakeTree tree;
        AddBookmarkDialogs dialogs(nullptr, tree);
        QVERIFY(!dialogs.prepareEditDialog());
        tree.focused = tree.root;
        QVERIFY(!dialogs.prepareEditDialog());
        dialogs.Edit1Click(); // returns at once: nothing to run
        QCOMPARE(tree.root->record, makeRootRecord());
    }

    // A capture while an edit is open fills the add dialog, never the edit in progress.
    void addAndEditAreSeparateDialogs()
    {
        FakeTree tree;
        AddBookmarkDialogs dialogs(nullptr, tree);
        TfrAddBookmark *add = dialogs.AddBookmarkCategory(AddKind::Bookmark);
        add->DescrEdit->setText(u"Half typed"_s);

        tree.focused = tree.page;
        // The edit is a separate, owned dialog, modal for the whole application, not the shared
        // add dialog.
        std::unique_ptr<TfrAddBookmark> edit = dialogs.prepareEditDialog();
        QVERIFY(edit.get() != add);
        QCOMPARE(edit->windowModality(), Qt::ApplicationModal);
        edit->DescrEdit->setText(u"Edited"_s);

        // A filled bookmark reuses the add dialog while the edit is open; the edit's fields and
        // mode stay as they were.
        TfrAddBookmark *captured = dialogs.AddBookmarkCategory(AddKind::FilledBookmark);
        QCOMPARE(captured, add);
        captured->DescrEdit->setText(u"Captured"_s);
        captured->LinkEdit->setText(u"http://captured/"_s);
        QCOMPARE(edit->DescrEdit->text(), u"Edited"_s);
        QCOMPARE(edit->mode(), TfrAddBookmark::EditMode);

        const qsizetype before = tree.nodes.totalCount();
        // OK on the edit changes only Paper; the add dialog stays open with the captured text.
        edit->OKButtonClick();
        QCOMPARE(tree.nodes.totalCount(), before);
        QCOMPARE(tree.page->record.Description, u"Edited"_s);
        QVERIFY(add->isVisible());
        QCOMPARE(add->DescrEdit->text(), u"Captured"_s);
    }

    // Each add kind resets the fields and priority of its own page and leaves the other page as it
    // was.
    void prepareAddClearsOnlyItsPage()
    {
        FakeTree tree;
        AddBookmarkDialogs dialogs(nullptr, tree);
        TfrAddBookmark *dialog = dialogs.AddBookmarkCategory(AddKind::Category);
        dialog->CategName->setText(u"Left"_s);
        dialog->ParentBox->setCurrentIndex(PriorityHighIndex);
        // Close hides the dialog and keeps its object, which the next add returns.
        dialog->CloseButtonClick();
        QVERIFY(!dialog->isVisible());

        // Reopening for a plain bookmark leaves the category page's "Left" in place.
        QCOMPARE(dialogs.AddBookmarkCategory(AddKind::Bookmark), dialog);
        dialog->DescrEdit->setText(u"Typed"_s);
        dialog->ParentBox1->setCurrentIndex(PriorityHighIndex);
        QVERIFY(!dialog->isCategoryPage());
        QCOMPARE(dialog->CategName->text(), u"Left"_s);

        // The filled bookmark clears the bookmark page to empty text and the low priority.
        dialogs.AddBookmarkCategory(AddKind::FilledBookmark);
        QCOMPARE(dialog->DescrEdit->text(), QString());
        QCOMPARE(dialog->ParentBox1->currentIndex(), PriorityLowIndex);
        dialogs.AddBookmarkCategory(AddKind::Category);
        QCOMPARE(dialog->CategName->text(), QString());
        QCOMPARE(dialog->ParentBox->currentIndex(), PriorityLowIndex);
    }

    // While the save at exit owns the tree, neither the dialogs nor a capture may read or change it.
    void busyTreeIsLeftAlone()
    {
        FakeTree tree;
        AddBookmarkDialogs dialogs(nullptr, tree);
        TfrAddBookmark *dialog = dialogs.AddBookmarkCategory(AddKind::Category);
        dialog->CategName->setText(u"Late"_s);
        tree.focused = tree.page;
        // Made unavailable after the dialog is open, as when the save at exit starts while it is
        // shown.
        tree.available = false;

        const qsizetype before = tree.nodes.totalCount();
        dialog->OKButtonClick();
        QCOMPARE(tree.nodes.totalCount(), before);
        QCOMPARE(tree.selections, 0);
        QVERIFY(dialog->isVisible());
        // A capture gets no dialog and leaves the open dialog's input alone.
        QVERIFY(!dialogs.AddBookmarkCategory(AddKind::FilledBookmark));
        QCOMPARE(dialog->CategName->text(), u"Late"_s);
        QVERIFY(!dialogs.prepareEditDialog());

        tree.available = true;
        // Once the tree is available again, the same kept input is added.
        dialog->OKButtonClick();
        QCOMPARE(tree.nodes.totalCount(), before + 1);
    }

    void keys()
    {
        FakeTree tree;
        TfrAddBookmark dialog(tree);
        dialog.prepareAdd(AddKind::Bookmark);
        dialog.show();
        // Focus and key presses need the window to be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog opens with the name field focused.
        QCOMPARE(QApplication::focusWidget(), dialog.DescrEdit);

        // Enter in a comment makes a new line; in a one-line field it presses the dialog's button.
        dialog.DescrEdit->setText(u"A"_s);
        dialog.LinkEdit->setText(u"http://a/"_s);
        dialog.CommentText->setFocus();
        QTest::keyClicks(dialog.CommentText, u"one"_s);
        QTest::keyClick(dialog.CommentText, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.CommentText->toPlainText(), u"one\n"_s);
        QCOMPARE(tree.selections, 0);
        // OK, not Close, is the default button that Enter presses.
        QVERIFY(dialog.OKButton->isDefault() && !dialog.CloseButton->isDefault());
        QTest::keyClick(dialog.LinkEdit, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(tree.selections, 1);
        dialog.show();
        // Keypad Enter in the priority list accepts as well.
        QTest::keyClick(dialog.ParentBox1, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(tree.selections, 2);
        dialog.show();
        dialog.CommentText->clear();

        // Ctrl+A, with Shift or Alt too, selects a field's whole text.
        dialog.CommentText->setPlainText(u"one\ntwo"_s);
        QTest::keyClick(dialog.CommentText, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        // QTextCursor reports the line break inside a selection as U+2029.
        QCOMPARE(dialog.CommentText->textCursor().selectedText(), u"one\u2029two"_s);
        QTest::keyClick(dialog.LinkEdit, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(dialog.LinkEdit->selectedText(), u"http://a/"_s);

        // Esc in any field closes without a change.
        QTest::keyClick(dialog.CommentText, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(tree.selections, 2);

        // A focused button is pressed with Enter: Close closes without a change.
        dialog.show();
        dialog.CloseButton->setFocus();
        // Enter on the focused Close button presses Close, not the default OK.
        QTest::keyClick(dialog.CloseButton, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(tree.selections, 2);
    }

    // The Add/Edit caption is drawn bold, with the fonts the program registers (Wine's Tahoma where
    // the system has none, whose bold face draws no heavier at this size): the same word on both
    // buttons carries more ink on the bold one.
    void okCaptionIsVisiblyBold()
    {
        // Registers the program's fonts so the bold face is one that draws heavier.
        addTahomaFont();
        FakeTree tree;
        TfrAddBookmark dialog(tree);
        dialog.prepareAdd(AddKind::Bookmark);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The same word on both buttons, so only the weight differs.
        dialog.OKButton->setText(u"Close"_s);
        const auto ink = [](QWidget *button) {
            // Ink is the summed darkness, 255 minus the grey value, of every pixel of the button.
            const QImage image = button->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
            qint64 dark = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    dark += 255 - qGray(image.pixel(x, y));
            }
            return dark;
        };
        const qint64 bold = ink(dialog.OKButton);
        const qint64 regular = ink(dialog.CloseButton);
        // Bold must carry more than five per cent more ink: against 10000 for the regular button,
        // it needs more than 10500.
        QVERIFY2(bold * 100 > regular * 105, qPrintable(u"%1 against %2"_s.arg(bold).arg(regular)));
    }

    // Fixed pixel geometry of a tool window that stays on top, with the OK caption bold and three
    // priorities starting at Low.
    void layout()
    {
        FakeTree tree;
        TfrAddBookmark dialog(tree);
        QCOMPARE(dialog.size(), QSize(291, 305));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(dialog.PageControl1->geometry(), QRect(8, 8, 276, 257));
        QCOMPARE(dialog.OKButton->geometry(), QRect(128, 272, 75, 25));
        QCOMPARE(dialog.CloseButton->geometry(), QRect(208, 272, 75, 25));
        QVERIFY(dialog.OKButton->font().bold());
        QCOMPARE(dialog.ParentBox->currentText(), u"Low"_s);
        QCOMPARE(dialog.ParentBox1->count(), 3);
    }
};

// Creates the application object the widget tests need and runs every private slot.
QTEST_MAIN(TestAddBookmarkDialog)
#include "tst_addbookmarkdialog.moc"
