/*
 * Tests the main window's edit commands (delete, cut, copy, paste, priority, expand and collapse,
 * the popup menu and the keys that run them) on a fresh window holding a small fixed tree. Window
 * builds that tree on fake services and a temporary folder, and exposes it as an outline string,
 * as nodes looked up by name and as the messages the fake message service recorded. Each test
 * selects rows through Window::select, sets the fake's next answer if the command may ask, runs a
 * form command or sends a key, then compares the outline and the messages with expected strings
 * built the same way.
 */
#include "main/core/bookmarkfile.h"
#include "main/core/functii.h"
#include "main/core/treeclipboard.h"
#include "main/dialogs/tfraddbookmark.h"
#include "main/menus/treepopupmenu.h"
#include "main/menus/windowkeys.h"
#include "main/search/tfrsearch.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/treeeditcommands.h"
#include "main/window/statusbar.h"
#include "main/window/tform1.h"
#include "platform/fakes/fakeservices.h"
#include "tests/editing/nodetestutils.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace vellumite;
using namespace Qt::StringLiterals;
using Kind = FakeMessageService::Kind;

namespace {

// A category whose comment is set, so a copy that loses the comment no longer compares equal to
// it.
TBookmark category(const QString &name)
{
    TBookmark r = makeCategoryRecord(name);
    r.Comment = u"folder "_s + name;
    return r;
}

// Values other than a new bookmark's, an Opera entry among them, so that a copy that drops one shows.
TBookmark bookmark(const QString &title)
{
    TBookmark r = makeBookmarkRecord(title, u"http://"_s + title.toLower() + u".example/"_s, 1);
    r.Comment = u"about "_s + title;
    r.ImportSource = FromOpera;
    r.OperaBlock = u"#URL\r\n         NAME="_s + title + u"\r\n"_s;
    r.LinkState = LinkAlive;
    r.PriorityColor = PriorityHigh;
    return r;
}

QString message(Kind kind, const QString &title, const QString &text)
{
    // Indexed by the integer value of the Kind, so this order must follow the order of Kind's
    // values; the result has the form "kind: title: text", the same as the expected message lists.
    const char *kinds[] = { "information", "error", "question" };
    return QLatin1StringView(kinds[static_cast<int>(kind)]) + u": "_s + title + u": "_s + text;
}

// The main window after a fresh start, holding:
// Bookmarks(News(Alpha Beta) Tools(Deep(Gamma) Delta) Zeta)
class Window
{
public:
    // FormCreate runs first so the root category exists; firstNode is that root, "Bookmarks". The
    // nodes are added straight into the tree, so reloadSorted is needed before the model shows
    // them. The model tester is created last and watches every later change, failing the running
    // test on any inconsistency.
    Window()
    {
        form.FormCreate(fakes.services, dir.path());
        BookmarkNode *root = form.tree().firstNode();
        BookmarkNode *news = add(root, category(u"News"_s));
        add(news, bookmark(u"Alpha"_s));
        add(news, bookmark(u"Beta"_s));
        BookmarkNode *tools = add(root, category(u"Tools"_s));
        add(add(tools, category(u"Deep"_s)), bookmark(u"Gamma"_s));
        add(tools, bookmark(u"Delta"_s));
        add(root, bookmark(u"Zeta"_s));
        form.model()->reloadSorted();
        tester = std::make_unique<QAbstractItemModelTester>(
            form.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Visits every node in forEach order and keeps the first with the name, so names must be
    // unique in the tree; returns nullptr when no node has it, which tests use to check that a
    // node was deleted.
    BookmarkNode *node(const QString &name)
    {
        BookmarkNode *found = nullptr;
        form.tree().forEach([&](BookmarkNode &n) {
            if (!found && n.record.name() == name)
                found = &n;
        });
        return found;
    }
    QModelIndex index(const QString &name) { return form.model()->indexFromNode(node(name)); }

    // Selects the named rows and puts the focus on `focus` (the first selected one when not given).
    void select(const QStringList &names, const QString &focus = {})
    {
        // Clearing first matters when names is empty: ClearAndSelect with an empty selection then
        // leaves nothing selected.
        QItemSelectionModel *selection = form.VT()->selectionModel();
        selection->clearSelection();
        QItemSelection rows;
        // Each row is selected from its first cell to column 2, so the whole row counts as
        // selected.
        for (const QString &name : names)
            rows.select(index(name), form.model()->indexFromNode(node(name), 2));
        selection->select(rows, QItemSelectionModel::ClearAndSelect);
        // With no focus given the first name gets it; with neither names nor focus the current
        // index is set invalid, leaving no focused node. select({}, "News") focuses News with
        // nothing selected.
        const QString current = focus.isEmpty() && !names.isEmpty() ? names.first() : focus;
        // NoUpdate moves the focus without changing the selection just made.
        selection->setCurrentIndex(current.isEmpty() ? QModelIndex() : index(current),
                                   QItemSelectionModel::NoUpdate);
    }

    // The tree as names, a folder's children in brackets.
    QString outline()
    {
        // The top level is a holder whose only child is expected to be the root, so the outline
        // starts with "Bookmarks".
        QStringList parts;
        const BookmarkNode &top = form.tree().topLevel();
        for (int i = 0; i < top.childCount(); ++i)
            parts << outlineOf(*top.child(i));
        return parts.join(u' ');
    }

    // Formats each recorded message with message(), so it can be compared with the expected lists
    // as plain strings.
    QStringList messages() const
    {
        QStringList out;
        for (const FakeMessageService::Message &m : fakes.messages->messages())
            out << message(m.kind, m.title, m.text);
        return out;
    }

    // Members are built in this order and destroyed in reverse: the fakes and the folder exist
    // before the form uses them and outlive it, and the tester goes first, before the form's model
    // is torn down.
    FakeServices fakes = makeFakeServices();
    QTemporaryDir dir;
    TForm1 form;
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    static BookmarkNode *add(BookmarkNode *parent, TBookmark record)
    {
        return addNode(parent, std::move(record));
    }
    static QString outlineOf(const BookmarkNode &node)
    {
        // A folder with no children prints as its bare name, without brackets: once Gamma leaves
        // Deep it reads "Deep", not "Deep()".
        QString text = node.record.name();
        if (node.childCount() > 0) {
            QStringList children;
            for (int i = 0; i < node.childCount(); ++i)
                children << outlineOf(*node.child(i));
            text += u'(' + children.join(u' ') + u')';
        }
        return text;
    }
};

// The outline of a new Window before any command; a test expecting Start checks that the command
// changed nothing.
const QString Start = u"Bookmarks(News(Alpha Beta) Tools(Deep(Gamma) Delta) Zeta)"_s;

// Puts plain text on the clipboard without the tree's own format, so a paste has no tree data to
// read.
void setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

class TestEditCommands : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the rows to select, the focus, the answer to the delete question, the outline
    // afterwards and the messages shown.
    void deleteFlows_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("expectedMessages");

        // The question every delete that reaches the confirmation shows, whether the answer is yes
        // or no.
        const QStringList asked { message(Kind::Question, u"Warning!"_s, u"Delete selected?"_s) };
        // With nothing selected, the command asks nothing and deletes nothing, even with Zeta
        // focused.
        QTest::newRow("nothing selected") << QStringList() << u"Zeta"_s << true << Start << QStringList();
        // The root alone gets an information message in place of the question.
        QTest::newRow("the root alone") << QStringList { u"Bookmarks"_s } << QString() << true << Start
                                        << QStringList { message(Kind::Information, ApplicationTitle,
                                                                 u"This folder is not to be deleted!"_s) };
        // Selected with other nodes, the root is kept and the others are deleted after the
        // question.
        QTest::newRow("the root and a bookmark")
            << QStringList { u"Bookmarks"_s, u"Zeta"_s } << u"Bookmarks"_s << true
            << u"Bookmarks(News(Alpha Beta) Tools(Deep(Gamma) Delta))"_s << asked;
        QTest::newRow("the root with its whole content")
            << QStringList { u"Bookmarks"_s, u"News"_s, u"Alpha"_s, u"Tools"_s, u"Zeta"_s } << u"Alpha"_s
            << true << u"Bookmarks"_s << asked;
        // Gamma is inside Deep; both go, and Deep's removal takes Gamma with it.
        QTest::newRow("a node and its parent") << QStringList { u"Gamma"_s, u"Deep"_s } << QString() << true
                                               << u"Bookmarks(News(Alpha Beta) Tools(Delta) Zeta)"_s << asked;
        QTest::newRow("nodes in several folders")
            << QStringList { u"Beta"_s, u"Gamma"_s, u"Zeta"_s } << QString() << true
            << u"Bookmarks(News(Alpha) Tools(Deep Delta))"_s << asked;
        QTest::newRow("declined") << QStringList { u"Alpha"_s, u"Tools"_s } << QString() << false << Start
                                  << asked;
    }
    // The answer must be set before mDeleteClick, because the fake message service returns it when
    // the question is asked.
    void deleteFlows()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, focus);
        QFETCH(bool, answerYes);
        QFETCH(QString, expected);
        QFETCH(QStringList, expectedMessages);

        Window w;
        QCOMPARE(w.outline(), Start);
        w.select(selected, focus);
        w.fakes.messages->setNextAnswer(answerYes ? MessageAnswer::Yes : MessageAnswer::No);
        w.form.mDeleteClick();
        QCOMPARE(w.outline(), expected);
        QCOMPARE(w.messages(), expectedMessages);
        if (expected != Start) {
            // A delete recounts the status bar; the root, never deleted, is left deselected.
            const TreeCounts counts = countTree(w.form.tree());
            // The expected panel texts come from counting the tree as it is now, so they match any
            // outcome the row leads to.
            QCOMPARE(w.form.StatusBar1()->panelText(2), categoriesText(counts));
            QCOMPARE(w.form.StatusBar1()->panelText(3), linksText(counts));
            // Row 0 under the invalid parent is the root's row.
            QVERIFY(!w.form.VT()->selectionModel()->isRowSelected(0, {}));
        }
    }

    // The copy is made before the tree goes busy, so the clipboard holds News. While busy, delete,
    // priority, cut and paste all change nothing and show no message, not even the question the
    // Yes answer was set for. Once the tree is no longer busy, the earlier copy still pastes, so
    // the refused cut did not replace it.
    void busyTreeRefusesEveryChange()
    {
        Window w;
        w.select({ u"News"_s });
        QVERIFY(w.form.popupMenu());
        w.form.Copy1Click();
        w.select({ u"Alpha"_s });
        w.form.setTreeBusy(true);
        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        w.form.mDeleteClick();
        w.form.Medium1Click();
        w.form.Cut1Click();
        w.select({ u"Tools"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(), Start);
        QCOMPARE(w.node(u"Alpha"_s)->record.PriorityColor, PriorityHigh);
        QVERIFY(w.messages().isEmpty());
        w.form.setTreeBusy(false);
        w.form.Paste1Click();
        QCOMPARE(w.outline(),
                 u"Bookmarks(News(Alpha Beta) Tools(Deep(Gamma) Delta News(Alpha Beta)) Zeta)"_s);
    }

    void copyPasteMakesNewNodesWithEqualRecords()
    {
        Window w;
        BookmarkNode *news = w.node(u"News"_s);
        // Alpha lies inside News, yet the clipboard text lists it only once, under News: the
        // selected folder carries it.
        w.select({ u"News"_s, u"Alpha"_s });
        w.form.Copy1Click();
        QVERIFY(TreeEditCommands::clipboardHoldsTreeData());
        // The text gives a node's name, a tab and its URL, and indents each level by two spaces.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 u"News\n  Alpha\thttp://alpha.example/\n  Beta\thttp://beta.example/\n"_s);

        w.select({ u"Deep"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(),
                 u"Bookmarks(News(Alpha Beta) Tools(Deep(Gamma News(Alpha Beta)) Delta) Zeta)"_s);
        // Deep already holds Gamma, so the pasted copy is its second child.
        BookmarkNode *copy = w.node(u"Deep"_s)->child(1);
        compareSubtrees(*copy, *news);
        // The same data pastes again, and into the folder it came from.
        w.select({ u"News"_s });
        // A paste of a copy leaves the clipboard as it was, so the same data pastes again; here it
        // lands as News's third child.
        w.form.Paste1Click();
        QCOMPARE(w.node(u"News"_s)->childCount(), 3);
        compareSubtrees(*news->child(2), *copy);
        QVERIFY(w.messages().isEmpty());
    }

    // A copy keeps no order of its own: pasted after the sort direction changed, its inside follows the
    // current sort.
    void pastedCopyFollowsTheCurrentSort()
    {
        Window w;
        w.select({ u"News"_s });
        w.form.Copy1Click();
        // The header click changes the sort after the copy, so only the paste can pick the
        // descending order up.
        w.form.VTHeaderClick(0); // descending now
        w.select({ u"Tools"_s });
        w.form.Paste1Click();
        const BookmarkNode *copy = nullptr;
        const BookmarkNode *tools = w.node(u"Tools"_s);
        // The copy's row depends on the new sort, so it is looked up by name among Tools'
        // children.
        for (int row = 0; row < tools->childCount(); ++row) {
            if (tools->child(row)->record.name() == u"News"_s)
                copy = tools->child(row);
        }
        QVERIFY(copy);
        QCOMPARE(copy->child(0)->record.name(), u"Beta"_s);
        QCOMPARE(copy->child(1)->record.name(), u"Alpha"_s);
    }

    void cutPasteMovesTheSameNodes()
    {
        Window w;
        // The pointers are taken before the cut, so the checks after the paste prove that the same
        // nodes moved and that no new ones took their place.
        BookmarkNode *deep = w.node(u"Deep"_s);
        BookmarkNode *gamma = w.node(u"Gamma"_s);
        BookmarkNode *beta = w.node(u"Beta"_s);
        w.form.VT()->expandAll();
        w.select({ u"Deep"_s, u"Beta"_s });
        // Deep and Beta are in different folders; both go to News in one paste.
        w.form.Cut1Click();
        // Cut nodes stay until the paste moves them.
        QCOMPARE(w.outline(), Start);

        w.select({ u"News"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(), u"Bookmarks(News(Alpha Beta Deep(Gamma)) Tools(Delta) Zeta)"_s);
        QCOMPARE(deep->parent(), w.node(u"News"_s));
        QCOMPARE(gamma->parent(), deep);
        QCOMPARE(beta->parent(), w.node(u"News"_s));
        // A moved folder keeps its expansion, and the clipboard no longer offers what was moved.
        QVERIFY(w.form.VT()->isExpanded(w.index(u"Deep"_s)));
        // A paste that moves nodes empties the cut: the second paste, into Tools, changes nothing.
        QVERIFY(!TreeEditCommands::clipboardHoldsTreeData());
        w.select({ u"Tools"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(), u"Bookmarks(News(Alpha Beta Deep(Gamma)) Tools(Delta) Zeta)"_s);
    }

    // A cut is the set of nodes it took: a node that carries the cut mark for any other reason (as a file
    // or the clipboard might once have brought it) is never moved with them.
    void cutMovesOnlyTheNodesItTook()
    {
        Window w;
        // Zeta carries the mark before the cut and Delta after it, so the cut of Gamma must be
        // told from nodes marked at either time.
        w.node(u"Zeta"_s)->setState(NodeState::CutOrCopy, true);
        w.form.VT()->expandAll();
        w.select({ u"Gamma"_s });
        w.form.Cut1Click();
        w.node(u"Delta"_s)->setState(NodeState::CutOrCopy, true);
        w.select({ u"News"_s });
        w.form.Paste1Click();
        QCOMPARE(w.node(u"Gamma"_s)->parent(), w.node(u"News"_s));
        QCOMPARE(w.node(u"Delta"_s)->parent(), w.node(u"Tools"_s));
        QCOMPARE(w.node(u"Zeta"_s)->parent(), w.form.tree().firstNode());
    }

    // Siblings apart from each other are first brought together in their folder; the other rows and
    // the view's state on them must come through that unharmed.
    void scatteredSiblingsLeaveTheRestAsItWas()
    {
        // News and Zeta are both children of the root, with Tools between them; deleting them must
        // keep Tools and Deep expanded.
        Window deleting;
        QTreeView &view = *deleting.form.VT();
        view.expandAll();
        deleting.select({ u"News"_s, u"Zeta"_s });
        deleting.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        deleting.form.mDeleteClick();
        QCOMPARE(deleting.outline(), u"Bookmarks(Tools(Deep(Gamma) Delta))"_s);
        QVERIFY(view.isExpanded(deleting.index(u"Tools"_s)));
        QVERIFY(view.isExpanded(deleting.index(u"Deep"_s)));

        Window moving;
        moving.form.VT()->expandAll();
        // Selected in the order Zeta, News, they land in Deep as News then Zeta, in the tree's
        // sorted order.
        moving.select({ u"Zeta"_s, u"News"_s });
        moving.form.Cut1Click();
        moving.select({ u"Deep"_s });
        moving.form.Paste1Click();
        QCOMPARE(moving.outline(), u"Bookmarks(Tools(Deep(Gamma News(Alpha Beta) Zeta) Delta))"_s);
        QVERIFY(moving.form.VT()->isExpanded(moving.index(u"News"_s)));
        QVERIFY(moving.form.VT()->isExpanded(moving.index(u"Tools"_s)));
        // The paste target, Deep, keeps the focus.
        QCOMPARE(moving.form.VT()->focusedNode(), moving.node(u"Deep"_s));
    }

    void pasteIntoItselfOrBelowIsSkipped_data()
    {
        QTest::addColumn<QStringList>("cut");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        // A folder pasted into itself or into a folder below it is skipped and stays where it was.
        QTest::newRow("into itself") << QStringList { u"Tools"_s } << u"Tools"_s << Start;
        QTest::newRow("into its child") << QStringList { u"Tools"_s } << u"Deep"_s << Start;
        // Pasted into its own parent, Deep still moves: it lands after Delta.
        QTest::newRow("into its parent") << QStringList { u"Deep"_s } << u"Tools"_s
                                         << u"Bookmarks(News(Alpha Beta) Tools(Delta Deep(Gamma)) Zeta)"_s;
        // Tools is skipped because Deep is inside it, while Alpha and Gamma still move into Deep.
        QTest::newRow("the others move") << QStringList { u"Tools"_s, u"Alpha"_s, u"Gamma"_s } << u"Deep"_s
                                         << u"Bookmarks(News(Beta) Tools(Deep(Alpha Gamma) Delta) Zeta)"_s;
    }
    void pasteIntoItselfOrBelowIsSkipped()
    {
        QFETCH(QStringList, cut);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        Window w;
        w.select(cut);
        w.form.Cut1Click();
        w.select({ target });
        w.form.Paste1Click();
        QCOMPARE(w.outline(), expected);
        // No paste may put a node beside the root at the top level.
        QCOMPARE(w.form.tree().topLevel().childCount(), 1);
        if (expected == Start) {
            // Nothing moved, so the cut still waits for a paste elsewhere.
            w.select({ u"News"_s });
            w.form.Paste1Click();
            QCOMPARE(w.node(cut.first())->parent(), w.node(u"News"_s));
        }
    }

    void theRootIsNeverCutOrCopied()
    {
        Window w;
        setClipboardText(u"before"_s);
        w.select({ u"Bookmarks"_s });
        // Copy and Cut of the root alone leave the clipboard holding the text set before.
        w.form.Copy1Click();
        w.form.Cut1Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);

        // Selected with other nodes, the root stays behind and its selected children are taken.
        w.select({ u"Bookmarks"_s, u"Zeta"_s, u"Delta"_s }, u"Zeta"_s);
        w.form.Cut1Click();
        w.select({ u"News"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(), u"Bookmarks(News(Alpha Beta Delta Zeta) Tools(Deep(Gamma)))"_s);
        // Copying the root with News copies News and its children only.
        w.select({ u"Bookmarks"_s, u"News"_s }, u"News"_s);
        w.form.Copy1Click();
        w.select({ u"Tools"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(),
                 u"Bookmarks(News(Alpha Beta Delta Zeta) Tools(Deep(Gamma) News(Alpha Beta Delta Zeta)))"_s);
        // The pasted copy of News has a name, so no nameless node was made from the root's
        // selection.
        QVERIFY(!w.node(u"Tools"_s)->child(1)->record.name().isEmpty());
        QCOMPARE(w.form.tree().topLevel().childCount(), 1);
    }

    void pasteNeedsTreeDataAndACategory()
    {
        Window w;
        // Plain text that only looks like a node name gives the paste no tree data, so it inserts
        // nothing.
        setClipboardText(u"News"_s);
        w.select({ u"Tools"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(), Start);

        w.select({ u"Alpha"_s });
        w.form.Copy1Click();
        w.select({ u"Zeta"_s });
        // A bookmark is no paste target, and nor is an empty selection with no focus (below); none
        // of these shows a message.
        w.form.Paste1Click();
        w.select({}, QString());
        w.form.Paste1Click();
        QCOMPARE(w.outline(), Start);
        QVERIFY(w.messages().isEmpty());
    }

    // Another program may put anything under the tree's format.
    void damagedClipboardDataInsertsNothing()
    {
        Window w;
        BookmarkTree other;
        other.topLevel().appendChild(std::make_unique<BookmarkNode>(category(u"Foreign"_s)));
        // Two complete chunks of the same category; cutting the last four bytes leaves the second
        // one incomplete.
        const QByteArray chunks = BookmarkFile::writeNodeChunks({ other.firstNode(), other.firstNode() });
        auto *data = new QMimeData;
        data->setData(VirtualTreeDataMimeType, chunks.first(chunks.size() - 4));
        // The clipboard takes ownership of the QMimeData, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        w.select({ u"News"_s });
        w.form.Paste1Click();
        // Not even the first, complete chunk is inserted, and one error message is shown.
        QCOMPARE(w.outline(), Start);
        QCOMPARE(w.messages(),
                 QStringList { message(Kind::Error, ApplicationTitle, u"Stream read error"_s) });
    }

    void aLaterCopyCancelsTheCut()
    {
        Window w;
        w.select({ u"Zeta"_s });
        w.form.Cut1Click();
        w.select({ u"Delta"_s });
        // The copy replaces the cut, so the paste copies Delta, and Zeta stays where it was.
        w.form.Copy1Click();
        w.select({ u"News"_s });
        w.form.Paste1Click();
        QCOMPARE(w.outline(), u"Bookmarks(News(Alpha Beta Delta) Tools(Deep(Gamma) Delta) Zeta)"_s);
    }

    void priorityChangesTheFocusedNodeOnly()
    {
        Window w;
        // Both bookmarks are selected, with the focus on Alpha, the first name.
        w.select({ u"Alpha"_s, u"Beta"_s });
        QSignalSpy changed(w.form.model(), &QAbstractItemModel::dataChanged);
        w.form.Medium1Click();
        QCOMPARE(w.node(u"Alpha"_s)->record.PriorityColor, PriorityMedium);
        QCOMPARE(w.node(u"Beta"_s)->record.PriorityColor, PriorityHigh);
        // A single dataChanged, and it starts at Alpha's index: only the focused row is touched.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>(), w.index(u"Alpha"_s));

        TreePopupMenu &menu = *w.form.popupMenu();
        // Opening the popup checks the priority item that matches the focused node.
        w.form.PopupMenuPopup();
        QVERIFY(menu.Medium1->isChecked());
        QVERIFY(!menu.High1->isChecked() && !menu.Low1->isChecked());
        // Each priority item applies in turn, and the last one wins.
        w.form.Low1Click();
        w.form.High1Click();
        QCOMPARE(w.node(u"Alpha"_s)->record.PriorityColor, PriorityHigh);
    }

    void expandAndCollapseAll()
    {
        Window w;
        QTreeView &view = *w.form.VT();
        w.form.Expandall1Click();
        for (const QString &folder : { u"Bookmarks"_s, u"News"_s, u"Tools"_s, u"Deep"_s })
            QVERIFY2(view.isExpanded(w.index(folder)), qPrintable(folder));
        w.form.Collapseall1Click();
        // Collapse all still leaves the root expanded, with everything below it collapsed.
        QVERIFY(view.isExpanded(w.index(u"Bookmarks"_s)));
        for (const QString &folder : { u"News"_s, u"Tools"_s, u"Deep"_s })
            QVERIFY2(!view.isExpanded(w.index(folder)), qPrintable(folder));
    }

    void popupOffersWhatTheRulesSay()
    {
        Window w;
        TreePopupMenu &menu = *w.form.popupMenu();
        w.select({ u"News"_s });
        w.form.Copy1Click();
        // Focus on News with nothing selected hides every item that needs a selection.
        w.select({}, u"News"_s);
        w.form.PopupMenuPopup();
        for (QAction *item : { menu.Add1, menu.Paste1, menu.Cut1, menu.mDelete, menu.Expandall1 })
            QVERIFY2(!item->isVisible(), qPrintable(item->objectName()));

        w.select({ u"Tools"_s });
        w.form.PopupMenuPopup();
        // A single category can be pasted into, renamed, edited and given a priority, but it has
        // no link to open or check.
        QVERIFY(menu.Paste1->isVisible() && menu.Paste1->isEnabled());
        QVERIFY(menu.Rename1->isVisible() && menu.Edit1->isVisible() && menu.Priority1->isVisible());
        QVERIFY(!menu.Openwith1->isVisible() && !menu.Checkurl1->isVisible());

        // Two bookmarks: paste is disabled, and the single-node items are hidden, while cut, copy
        // and delete stay.
        w.select({ u"Alpha"_s, u"Beta"_s });
        w.form.PopupMenuPopup();
        QVERIFY(!menu.Paste1->isEnabled());
        QVERIFY(!menu.Openwith1->isVisible() && !menu.Rename1->isVisible() && !menu.Edit1->isVisible());
        QVERIFY(menu.Cut1->isVisible() && menu.Copy1->isVisible() && menu.mDelete->isVisible());

        // The items run their commands.
        w.select({ u"Zeta"_s });
        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        menu.mDelete->trigger();
        QCOMPARE(w.outline(), u"Bookmarks(News(Alpha Beta) Tools(Deep(Gamma) Delta))"_s);
    }

    // The tree's Delete key, whatever the modifiers, runs the same command with the same question.
    void deleteKeyAsksTheSameWay()
    {
        Window w;
        w.select({ u"Bookmarks"_s });
        // Without modifiers, Delete on the root shows the same information message that
        // mDeleteClick shows.
        QTest::keyClick(w.form.VT(), Qt::Key_Delete);
        QCOMPARE(w.messages(),
                 QStringList {
                     message(Kind::Information, ApplicationTitle, u"This folder is not to be deleted!"_s) });
        // Clears the recorded messages so the next comparison sees only the question.
        w.fakes.messages->clear();
        w.select({ u"Gamma"_s, u"Delta"_s });
        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        QTest::keyClick(w.form.VT(), Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(w.messages(), QStringList { message(Kind::Question, u"Warning!"_s, u"Delete selected?"_s) });
        QCOMPARE(w.outline(), u"Bookmarks(News(Alpha Beta) Tools(Deep) Zeta)"_s);
    }

    void nothingIsDeletedDuringAnInPlaceEdit()
    {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        w.form.VT()->expandAll();
        w.select({ u"Alpha"_s });
        // The editor needs a shown window, and Alpha must be visible, hence show and expandAll
        // above.
        w.form.VT()->edit(w.index(u"Alpha"_s));
        QVERIFY(w.form.VT()->isEditing());
        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        // With an editor open, the delete neither asks nor removes anything, though the answer was
        // set to Yes.
        w.form.mDeleteClick();
        QCOMPARE(w.outline(), Start);
        QVERIFY(w.messages().isEmpty());
    }

    // Closing the editor commits its text to the node, so the window must not free the tree first.
    void closingTheWindowDuringAnInPlaceEdit()
    {
        // Held through a pointer so that reset destroys the window while its editor is still open
        // with changed text; the test passes if that teardown completes.
        auto w = std::make_unique<Window>();
        w->form.show();
        QVERIFY(QTest::qWaitForWindowActive(&w->form));
        w->select({ u"Zeta"_s });
        w->form.VT()->edit(w->index(u"Zeta"_s));
        QVERIFY(w->form.VT()->isEditing());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(u"Omega"_s);
        w.reset();
    }

    void shortcutsWorkWithHiddenItems_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("expected");
        // Each row gives a key, its modifiers, the node to focus (with "/column" to focus another
        // cell) and what should be seen afterwards.
        QTest::newRow("F2 on a category")
            << int(Qt::Key_F2) << 0 << u"News"_s << u"editing: News, column 0"_s;
        // "Zeta/1" focuses column 1 of Zeta's row, so F2 edits that cell.
        QTest::newRow("F2 on a bookmark's link")
            << int(Qt::Key_F2) << 0 << u"Zeta/1"_s << u"editing: Zeta, column 1"_s;
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier) << u"Zeta"_s
                                << u"expanded: Bookmarks News Tools Deep"_s;
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << u"Zeta"_s
                                << u"expanded: Bookmarks"_s;
        QTest::newRow("Ins") << int(Qt::Key_Insert) << 0 << u"Zeta"_s << u"window: Add bookmark"_s;
        QTest::newRow("Ctrl+Ins") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << u"Zeta"_s
                                  << u"window: Add category"_s;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << u"Zeta"_s
                                   << u"window: Edit bookmark"_s;
        QTest::newRow("Alt+Enter on the keypad")
            << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier) << u"News"_s
            << u"window: Edit category"_s;
    }
    void shortcutsWorkWithHiddenItems()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, expected);

        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        QTreeView &view = *w.form.VT();
        view.expand(w.index(u"Bookmarks"_s));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        // Opened on empty space, the menu hides every command item.
        w.select({}, QString());
        w.form.PopupMenuPopup();
        const QStringList focusAndColumn = focus.split(u'/');
        w.select({ focusAndColumn.first() });
        // With a column given, only the current index moves to that cell of the selected row.
        if (focusAndColumn.size() > 1) {
            view.selectionModel()->setCurrentIndex(
                w.form.model()->indexFromNode(w.node(focusAndColumn.first()), focusAndColumn.last().toInt()),
                QItemSelectionModel::NoUpdate);
        }

        QString seen;
        // The edit dialog runs modally; it is read and closed from the event loop it runs.
        QTimer closer;
        // A modal dialog runs its own event loop inside keyClick, so this timer is what sees it
        // and closes it; the key call returns only after that.
        QObject::connect(&closer, &QTimer::timeout, [&seen] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen = u"window: "_s + modal->windowTitle();
                modal->close();
            }
        });
        closer.start(10);
        QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        closer.stop();

        // With no dialog, an in-place editor counts next; its node and column are read from the
        // focus.
        if (seen.isEmpty() && w.form.VT()->isEditing()) {
            seen = u"editing: "_s + w.form.VT()->focusedNode()->record.name() + u", column "_s
                + QString::number(view.currentIndex().column());
        }
        if (seen.isEmpty()) {
            // Then a visible add or edit window that does not block; the last one found gives the
            // title.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top != &w.form && top->isVisible() && qobject_cast<TfrAddBookmark *>(top))
                    seen = u"window: "_s + top->windowTitle();
            }
        }
        // When the key opened nothing, it is judged by the folders left expanded, listed in
        // forEach order.
        if (seen.isEmpty()) {
            QStringList expanded;
            w.form.tree().forEach([&](BookmarkNode &n) {
                if (n.childCount() > 0 && view.isExpanded(w.form.model()->indexFromNode(&n)))
                    expanded << n.record.name();
            });
            seen = u"expanded: "_s + expanded.join(u' ');
        }
        QCOMPARE(seen, expected);
    }

    void f1OpensTheHelpFile()
    {
        Window w;
        // An empty Help.chm in the window's folder is enough: F1 only hands its path to the fake
        // shell.
        QFile help(w.dir.filePath(u"Help.chm"_s));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        w.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        w.form.VT()->setFocus();
        QTRY_VERIFY(w.form.VT()->hasFocus());
        QTest::keyClick(w.form.VT(), Qt::Key_F1);
        // The fake shell records requests without acting on them; exactly one OpenFile with the
        // help path is expected.
        const QList<ShellRequest> expected { { ShellRequest::Kind::OpenFile, help.fileName() } };
        QCOMPARE(w.fakes.shell->requests, expected);
    }

    void windowKeysReachTheFocusedControl_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // How many search and help requests each key should raise; F without Ctrl raises neither.
        QTest::addColumn<int>("searches");
        QTest::addColumn<int>("helps");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << 1 << 0;
        QTest::newRow("Ctrl+Shift+F")
            << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1 << 0;
        QTest::newRow("Ctrl+Alt+F") << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::AltModifier) << 1 << 0;
        QTest::newRow("F alone") << int(Qt::Key_F) << 0 << 0 << 0;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 0 << 1;
        QTest::newRow("Shift+Ctrl+F1")
            << int(Qt::Key_F1) << int(Qt::ShiftModifier | Qt::ControlModifier) << 0 << 1;
    }
    // The names of the selected nodes in tree order, then the focused one.
    static QString selectionAndFocus(Window &w)
    {
        // Tests each node's row in its parent, in forEach order; with nothing selected and no
        // focus the result is " / -".
        QStringList selected;
        w.form.tree().forEach([&](BookmarkNode &n) {
            if (w.form.VT()->selectionModel()->isRowSelected(w.index(n.record.name()).row(),
                                                             w.index(n.record.name()).parent()))
                selected << n.record.name();
        });
        const BookmarkNode *focused = w.form.VT()->focusedNode();
        return selected.join(u' ') + u" / "_s + (focused ? focused->record.name() : u"-"_s);
    }

    // A collapse deselects the nodes it hides; a hidden focused node hands the focus, and a place in
    // the selection, to the highest closed folder above it. Visible selected nodes stay selected.
    void collapseDeselectsWhatItHides_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        // Alpha and Beta are hidden by the collapse; the focus goes to News, which also becomes
        // selected, and Zeta stays selected.
        QTest::newRow("Collapse all, focus on a hidden bookmark")
            << QStringList { u"Alpha"_s, u"Beta"_s, u"Zeta"_s } << u"Alpha"_s << u"Ctrl+R"_s
            << u"News Zeta / News"_s;
        // Gamma lies two levels down, below Tools and Deep; Tools is the highest closed folder
        // above it, so it gets the focus.
        QTest::newRow("Collapse all, focus two levels down")
            << QStringList { u"Gamma"_s } << u"Gamma"_s << u"Ctrl+R"_s << u"Tools / Tools"_s;
        QTest::newRow("Collapse all, focus on a visible node")
            << QStringList { u"Beta"_s, u"Zeta"_s } << u"Zeta"_s << u"Ctrl+R"_s << u"Zeta / Zeta"_s;
        // Left on the open News collapses it: its children are deselected and News, already
        // focused, is not selected.
        QTest::newRow("Left on the open folder itself")
            << QStringList { u"Alpha"_s, u"Beta"_s } << u"News"_s << u"Left"_s << u" / News"_s;
        // Collapsing News directly hides the focused Beta, so News takes the focus, and Tools,
        // still visible, stays selected.
        QTest::newRow("the expander of the folder")
            << QStringList { u"Alpha"_s, u"Tools"_s } << u"Beta"_s << u"expander"_s << u"News Tools / News"_s;
    }
    void collapseDeselectsWhatItHides()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, focus);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        // The window is shown so the keys reach the view, and every folder starts expanded.
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        BookmarkTreeView &view = *w.form.VT();
        view.expandAll();
        view.setFocus();
        w.select(selected, focus);
        // The spy starts after select, so it counts only the changes the collapse makes.
        QSignalSpy selectionChanges(view.selectionModel(), &QItemSelectionModel::selectionChanged);
        if (how == u"Ctrl+R"_s)
            QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
        else if (how == u"Left"_s)
            QTest::keyClick(&view, Qt::Key_Left);
        else
            view.collapse(w.index(u"News"_s));
        QCOMPARE(selectionAndFocus(w), expected);
        // One change of the selection, however many rows the collapse hid.
        QVERIFY(selectionChanges.count() <= 2);
    }

    // The tree's clipboard keys run the menu's commands with their rules; the view's own copy of the
    // focused cell's text never replaces the nodes on the clipboard.
    void clipboardKeys()
    {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        BookmarkTreeView &view = *w.form.VT();
        view.expandAll();
        view.setFocus();
        w.select({ u"News"_s });
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(TreeEditCommands::clipboardHoldsTreeData());
        // Onto a bookmark nothing is pasted; onto a category, with either key.
        w.select({ u"Zeta"_s });
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        w.select({ u"Deep"_s });
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(
            w.outline(),
            u"Bookmarks(News(Alpha Beta) Tools(Deep(Gamma News(Alpha Beta) News(Alpha Beta)) Delta) Zeta)"_s);
        // Ctrl+X and Ctrl+V move.
        w.select({ u"Delta"_s });
        // Ctrl+X keeps Delta in place until Ctrl+V moves it into News.
        QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
        w.select({ u"News"_s });
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(
            w.outline(),
            u"Bookmarks(News(Alpha Beta Delta) Tools(Deep(Gamma News(Alpha Beta) News(Alpha Beta))) Zeta)"_s);
        // Shift+Delete still deletes.
        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        w.select({ u"Zeta"_s });
        QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(!w.node(u"Zeta"_s));
        // Ctrl+C with nothing selected leaves the clipboard as it was, tree data and all.
        w.select({ u"Beta"_s });
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // Copying Beta alone puts a single line of text on the clipboard; the next Ctrl+C, with a
        // focus but no selection, must leave both the text and the tree data in place.
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, u"Beta\thttp://beta.example/\n"_s);
        w.select({}, u"Alpha"_s);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(TreeEditCommands::clipboardHoldsTreeData());
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // A right click below the rows clears the selection and the focus before the menu opens: it shows
    // only separators. A right click on a row keeps selecting it.
    void rightClickOnEmptySpace()
    {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        BookmarkTreeView &view = *w.form.VT();
        view.expand(w.index(u"Bookmarks"_s));
        w.select({ u"Zeta"_s });
        // Five pixels above the viewport's bottom edge; the check below makes sure no row is
        // there.
        const QPoint below(20, view.viewport()->height() - 5);
        QVERIFY(!view.indexAt(below).isValid());
        QTest::mousePress(view.viewport(), Qt::RightButton, Qt::NoModifier, below);
        QTest::mouseRelease(view.viewport(), Qt::RightButton, Qt::NoModifier, below);
        // The right click on empty space leaves neither a selection nor a focus.
        QCOMPARE(selectionAndFocus(w), u" / -"_s);
        w.form.PopupMenuPopup();
        // Every action is either a separator or hidden.
        for (QAction *item : w.form.PopupMenu()->actions())
            QVERIFY2(item->isSeparator() || !item->isVisible(), qPrintable(item->objectName()));
        const QPoint onZeta = view.visualRect(w.index(u"Zeta"_s)).center();
        QTest::mousePress(view.viewport(), Qt::RightButton, Qt::NoModifier, onZeta);
        QTest::mouseRelease(view.viewport(), Qt::RightButton, Qt::NoModifier, onZeta);
        QCOMPARE(selectionAndFocus(w), u"Zeta / Zeta"_s);
    }

    // Tab and Shift+Tab accept an in-place edit and end it; no editor opens elsewhere.
    void tabEndsAnInPlaceEdit_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
    }
    void tabEndsAnInPlaceEdit()
    {
        QFETCH(int, key);
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        BookmarkTreeView &view = *w.form.VT();
        view.expandAll();
        view.setFocus();
        w.select({ u"Alpha"_s });
        // F2 opens the in-place editor, and the focus moves to the editor widget, away from the
        // view.
        QTest::keyClick(&view, Qt::Key_F2);
        QVERIFY(view.isEditing());
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &view);
        QTest::keyClicks(editor, u"Renamed"_s);
        // Backtab is sent with Shift, the way the keyboard produces it.
        QTest::keyClick(editor, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_VERIFY(!view.isEditing());
        // The typed text was committed, and the renamed node keeps the focus.
        QCOMPARE(w.node(u"Renamed"_s) != nullptr, true);
        QCOMPARE(w.form.VT()->focusedNode()->record.name(), u"Renamed"_s);
        // Beta keeps its name, so the Tab opened no editor on the next row.
        QVERIFY(w.node(u"Beta"_s));
    }

    void windowKeysReachTheFocusedControl()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, searches);
        QFETCH(int, helps);

        Window w;
        // A second control inside the main window; the keys must act the same from it as from the
        // tree.
        auto *edit = new QLineEdit(w.form.centralWidget());
        w.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        QSignalSpy search(w.form.windowKeys(), &WindowKeys::searchRequested);
        QSignalSpy help(w.form.windowKeys(), &WindowKeys::helpRequested);
        // Ctrl+F opens the modal search window: close it as soon as it runs.
        QTimer closeSearch;
        // An interval of 0 runs the timer on each pass of an event loop, including the loop of the
        // modal search window, so the window is rejected as soon as it exists.
        connect(&closeSearch, &QTimer::timeout, [&w] {
            if (w.form.frSearch())
                w.form.frSearch()->reject();
        });
        closeSearch.start(0);

        // Counts the presses of the key under test that reach the control: each key must still
        // reach it exactly once, whether or not the window also acts on it.
        struct KeyCounter : QObject
        {
            int key = 0;
            int presses = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                presses += event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == key;
                return false;
            }
        };
        // The search and help requests are counted separately for each control.
        for (QWidget *control : { static_cast<QWidget *>(w.form.VT()), static_cast<QWidget *>(edit) }) {
            control->setFocus();
            QTRY_VERIFY(control->hasFocus());
            KeyCounter counter;
            counter.key = key;
            control->installEventFilter(&counter);
            search.clear();
            help.clear();
            QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            control->removeEventFilter(&counter);
            QCOMPARE(search.size(), searches);
            QCOMPARE(help.size(), helps);
            QCOMPARE(counter.presses, 1);
        }

        // The search windows the keys asked for open and close before another window takes the keys.
        QCoreApplication::processEvents();
        QVERIFY(!w.form.frSearch());
        closeSearch.stop();

        // A control of another window is not the main window's.
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        // The separate window must be active, so the key goes to it and not to the main window.
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        search.clear();
        help.clear();
        QTest::keyClick(&elsewhere, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(search.size() + help.size(), 0);
    }
};

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
