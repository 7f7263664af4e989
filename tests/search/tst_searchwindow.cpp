#include "controls/RzBmpBtn.h"
#include "main/core/functii.h"
#include "main/search/searchhost.h"
#include "main/search/searchresultmodel.h"
#include "main/search/tfrsearch.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/bookmarktreeview.h"
#include "main/tree/imagelist.h"
#include "main/tree/treecounter.h"
#include "main/window/tform1.h"
#include "platform/fakes/fakeservices.h"
#include "tests/editing/nodetestutils.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionHeader>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace vellumite;
using namespace Qt::StringLiterals;

namespace {

// Every test bookmark gets the same third argument, 1, so only title and link tell them apart.
TBookmark bookmark(const QString &title, const QString &link)
{
    return makeBookmarkRecord(title, link, 1);
}

// The main window as the search window sees it: the tree in its view, and the "Links: " counter.
class FakeSearchHost final : public QWidget, public SearchHost
{
public:
    // The root record goes under the tree's top level, so firstNode() is the category every Window
    // node hangs from and every location string starts with.
    FakeSearchHost()
    {
        m_tree.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_view);
        m_counter.follow(m_model);
    }
    // The view reaches the model while it goes.
    ~FakeSearchHost() override { delete m_view; }

    BookmarkTree &tree() override { return m_tree; }
    // Returns a non-const model from a const method, which is why m_model is mutable.
    BookmarkModel *model() const override { return &m_model; }
    BookmarkTreeView *VT() const override { return m_view; }
    // Reports m_busy, which only setTreeBusy changes; refusedWhileTheTreeIsBusy relies on it.
    bool isTreeBusy() const override { return m_busy; }
    // Recomputes the counts; the counter's callback then rewrites m_linksPanel.
    void UpdateTreeCounts() override { m_counter.update(); }
    // The mode lives here, so a test can read back what the search window stored after a radio
    // click.
    SearchMode searchMode() const override { return m_mode; }
    void setSearchMode(SearchMode mode) override { m_mode = mode; }

    void setTreeBusy(bool busy) { m_busy = busy; }
    // The text of the status bar's "Links: " panel.
    const QString &linksPanel() const { return m_linksPanel; }

private:
    // Declaration order is construction order: the model needs the tree, the view needs the model,
    // and the counter needs the tree, so these must stay in this order.
    BookmarkTree m_tree;
    mutable BookmarkModel m_model { m_tree };
    // Parented to this host, but the destructor deletes it before the model goes.
    BookmarkTreeView *m_view = new BookmarkTreeView(&m_model, ImageList::instance(), this);
    // The callback captures this only to store the formatted text in m_linksPanel.
    TreeCounter m_counter { m_tree, [this](const TreeCounts &counts) { m_linksPanel = linksText(counts); } };
    QString m_linksPanel;
    bool m_busy = false;
    SearchMode m_mode = SearchMode::DescriptionsAndLinks;
};

// The main window holding
// Bookmarks(News(Alpha Beta) Tools(Deep(Alpha) Gamma) Zeta), the two Alphas twins by link and text,
// Gamma's link differing from theirs only in case.
class Window
{
public:
    // With five bookmarks (two Alphas, Beta, Gamma, Zeta), UpdateTreeCounts leaves the panel at
    // "Links: 5", the starting figure that later tests compare against.
    Window()
    {
        // The root added by FakeSearchHost's constructor.
        BookmarkNode *root = form.tree().firstNode();
        BookmarkNode *news = addNode(root, makeCategoryRecord(u"News"_s));
        newsAlpha = addNode(news, bookmark(u"Alpha"_s, u"http://a/"_s));
        addNode(news, bookmark(u"Beta"_s, u"http://b/"_s));
        BookmarkNode *tools = addNode(root, makeCategoryRecord(u"Tools"_s));
        // Deep is nested in Tools, so this Alpha's location reads Bookmarks\Tools\Deep\.
        deepAlpha
            = addNode(addNode(tools, makeCategoryRecord(u"Deep"_s)), bookmark(u"Alpha"_s, u"http://a/"_s));
        addNode(tools, bookmark(u"Gamma"_s, u"http://A/"_s));
        addNode(root, bookmark(u"Zeta"_s, u"http://z/"_s));
        // Reloaded once all nodes are in, so the model and view show the finished tree.
        form.model()->reloadSorted();
        form.UpdateTreeCounts();
    }

    // The list as "Description|location" per row.
    static QStringList rows(const TfrSearch &search)
    {
        QStringList out;
        // Follows the model's current row order, so after a header click it reflects the new sort.
        for (const SearchResult &r : search.results()->rows())
            out << r.Description + u'|' + locationText(r);
        return out;
    }

    // The mode is clicked first because it decides whether the text field is enabled; in
    // duplicates mode it is not, so the text is then left alone.
    static void find(TfrSearch &search, QRadioButton *mode, const QString &text)
    {
        mode->click();
        if (search.EdSearch->isEnabled())
            search.EdSearch->setText(text);
        search.BtnFind->Click();
    }

    // Clears first so no earlier selection carries over; each index selects its whole row.
    static void selectRows(TfrSearch &search, const QList<int> &rows)
    {
        QItemSelectionModel *selection = search.VTDubl->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(search.results()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    FakeServices fakes = makeFakeServices();
    FakeSearchHost form;
    // Kept so tests can compare tree nodes and selections against these exact twins.
    BookmarkNode *newsAlpha = nullptr;
    BookmarkNode *deepAlpha = nullptr;
};

// The real main window, for the ways into the search window.
class MainWindow
{
public:
    // dir is declared before form, so the form is destroyed before the directory is removed.
    MainWindow() { form.FormCreate(fakes.services, dir.path()); }

    FakeServices fakes = makeFakeServices();
    QTemporaryDir dir;
    TForm1 form;
};

} // namespace

class TestSearchWindow : public QObject
{
    Q_OBJECT

private slots:
    // mode indexes the radios array in modes(): 0 description and link, 1 description, 2 link, 3
    // duplicates; it is also compared with int(searchMode()), so the enum must keep that order.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        QTest::newRow("description and link across the space")
            << 0 << u"A HTTP://A"_s
            << QStringList { u"Alpha|Bookmarks\\News\\"_s, u"Alpha|Bookmarks\\Tools\\Deep\\"_s,
                             u"Gamma|Bookmarks\\Tools\\"_s }
            << u"Total: 3"_s;
        // "et" is in Beta and Zeta; links are not searched here.
        QTest::newRow("descriptions only")
            << 1 << u"et"_s << QStringList { u"Beta|Bookmarks\\News\\"_s, u"Zeta|Bookmarks\\"_s }
            << u"Total: 2"_s;
        QTest::newRow("links only") << 2 << u"z/"_s << QStringList { u"Zeta|Bookmarks\\"_s } << u"Total: 1"_s;
        // No link contains "alpha"; the label still shows a number, 0.
        QTest::newRow("links, no match") << 2 << u"alpha"_s << QStringList {} << u"Total: 0"_s;
        QTest::newRow("duplicates, exact links")
            << 3 << QString()
            << QStringList { u"Alpha|Bookmarks\\News\\"_s, u"Alpha|Bookmarks\\Tools\\Deep\\"_s }
            << u"Total: 2"_s;
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        // Must follow the order of the mode column in modes_data.
        QRadioButton *radios[]
            = { search.rbDescrLinks, search.RbDescription, search.RbLink, search.RbDublicates };
        Window::find(search, radios[mode], text);
        QCOMPARE(Window::rows(search), rows);
        QCOMPARE(search.LbSelected->text(), total);
        QCOMPARE(int(w.form.searchMode()), mode);
    }

    // Whitespace-only text runs no search: the label stays "Total:" with no number, unlike "Total:
    // 0" after a search with no hits.
    void blankTextDoesNothing()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        Window::find(search, search.RbDescription, u"   "_s);
        QVERIFY(search.BtnFind->isEnabled());
        QCOMPARE(search.results()->rowCount(), 0);
        QCOMPARE(search.LbSelected->text(), u"Total:"_s);
    }

    void enterInTheFieldFinds()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        // Typing enables Find, and lower-case "zeta" finding "Zeta" shows the description match
        // ignores case.
        QTest::keyClicks(search.EdSearch, u"zeta"_s);
        QVERIFY(search.BtnFind->isEnabled());
        QTest::keyClick(search.EdSearch, Qt::Key_Return);
        QCOMPARE(Window::rows(search), QStringList { u"Zeta|Bookmarks\\"_s });
    }

    // Row 1 of the duplicates list is the Alpha in Tools\Deep, listed after News's.
    void deleteSparesTheTwinInAnotherCategory()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        Window::find(search, search.RbDublicates, {});
        Window::selectRows(search, { 1 });
        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        search.btDelete->Click();
        // Exactly one confirmation is asked for the whole selection.
        QCOMPARE(w.fakes.messages->messages().size(), 1);
        QCOMPARE(w.fakes.messages->messages().first().title, u"Warning!"_s);
        QCOMPARE(w.fakes.messages->messages().first().text, u"Delete selected?"_s);
        const BookmarkNode *news = w.form.tree().firstNode()->child(0);
        QCOMPARE(news->child(0), w.newsAlpha);
        // Tools' first child is Deep (before Gamma by description), now empty.
        QCOMPARE(w.form.tree().firstNode()->child(1)->child(0)->childCount(), 0);
        QCOMPARE(search.results()->rowCount(), 0);
        QCOMPARE(search.LbSelected->text(), u"Total: 0"_s);
        // Five links less the deleted twin gives "Links: 4".
        QCOMPARE(w.form.linksPanel(), u"Links: 4"_s);
        // The cleared list has no selection, so Delete turns off.
        QVERIFY(!search.btDelete->isEnabled());
    }

    void deleteKeyAskedAndAnsweredNoKeepsTheTree()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        Window::find(search, search.RbDublicates, {});
        Window::selectRows(search, { 0, 1 });
        w.fakes.messages->setNextAnswer(MessageAnswer::No);
        // The Delete key on the list asks the same question as the button.
        QTest::keyClick(search.VTDubl, Qt::Key_Delete);
        QCOMPARE(w.fakes.messages->messages().size(), 1);
        QCOMPARE(search.results()->rowCount(), 2);
        // Answering No keeps both rows and the count at five.
        QCOMPARE(w.form.linksPanel(), u"Links: 5"_s);
    }

    // A bookmark deleted in the main tree while its row is listed: neither button reaches anything in
    // its place, the other selected row still acts.
    void rowWhoseBookmarkIsGone()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        Window::find(search, search.RbDescription, u"alpha"_s);
        Window::selectRows(search, { 0, 1 });
        // Removed through the model while both rows stay listed and selected.
        w.form.model()->removeNode(w.newsAlpha);

        search.btPreview->Click();
        // Only the surviving Alpha is selected in the main tree.
        QCOMPARE(w.form.VT()->selectedNodes(), std::vector<BookmarkNode *> { w.deepAlpha });

        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        search.btDelete->Click();
        QCOMPARE(w.form.tree().firstNode()->child(0)->childCount(), 1); // Beta stays
        // The second selected row is still deleted.
        QCOMPARE(w.form.tree().firstNode()->child(1)->child(0)->childCount(), 0);
    }

    // A link that holds a bidirectional control is listed with it written out; the row still finds
    // its bookmark by the stored link.
    void disguisedLinkShownWithItsControl()
    {
        Window w;
        // The link holds U+202E, the right-to-left override.
        BookmarkNode *disguised
            = addNode(w.form.tree().firstNode(), bookmark(u"Picture"_s, u"http://x/abc\u202Egnp.exe"_s));
        // Reloaded again because this node was added after Window built the tree.
        w.form.model()->reloadSorted();
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        Window::find(search, search.RbLink, u"gnp"_s);
        QCOMPARE(search.results()->rowCount(), 1);
        const QModelIndex link = search.results()->index(0, SearchResultModel::LinkColumn);
        QCOMPARE(link.data().toString(), u"http://x/abc<U+202E>gnp.exe"_s);
        QCOMPARE(link.data(Qt::ToolTipRole).toString(), u"http://x/abc<U+202E>gnp.exe"_s);
        Window::selectRows(search, { 0 });
        search.btPreview->Click();
        QCOMPARE(w.form.VT()->selectedNodes(), std::vector<BookmarkNode *> { disguised });
    }

    void buttonsFollowTheSelection()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        QVERIFY(!search.btDelete->isEnabled());
        // "http" matches all five bookmarks, so row 2 exists.
        Window::find(search, search.rbDescrLinks, u"http"_s);
        Window::selectRows(search, { 2 });
        QVERIFY(search.btDelete->isEnabled());
        QVERIFY(search.btPreview->isEnabled());

        // Focus lets the Down key move the current row in the list.
        search.VTDubl->setFocus();
        search.VTDubl->selectionModel()->clearSelection();
        QVERIFY(!search.btDelete->isEnabled());
        QTest::keyClick(search.VTDubl, Qt::Key_Down);
        // Moving by key selects a row again, turning Preview back on.
        QVERIFY(search.btPreview->isEnabled());

        search.BtnFind->Click(); // a new list has no selection
        QVERIFY(!search.btDelete->isEnabled());
        QVERIFY(!search.btPreview->isEnabled());
    }

    void selectInAProgram()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        // Expanding everything first makes the expansion checks below depend on what Preview does,
        // not on the starting state.
        w.form.VT()->expandAll();
        Window::find(search, search.RbDublicates, {});
        Window::selectRows(search, { 0, 1 });
        search.btPreview->Click();
        std::vector<BookmarkNode *> selected = w.form.VT()->selectedNodes();
        // Both sides are sorted because the order selectedNodes returns is not part of the check.
        std::sort(selected.begin(), selected.end());
        std::vector<BookmarkNode *> expected { w.newsAlpha, w.deepAlpha };
        std::sort(expected.begin(), expected.end());
        QCOMPARE(selected, expected);
        // Focus lands on the last selected row's bookmark.
        QCOMPARE(w.form.VT()->focusedNode(), w.deepAlpha);
        BookmarkModel &model = *w.form.model();
        QVERIFY(w.form.VT()->isExpanded(model.indexFromNode(w.form.tree().firstNode())));
        QVERIFY(!w.form.VT()->isExpanded(model.indexFromNode(w.form.tree().firstNode()->child(1))));
    }

    void headerSorts()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        Window::find(search, search.RbLink, u"http"_s);
        const QStringList treeOrder = Window::rows(search);
        // The list already stands in tree order, so sorting by location changes nothing.
        search.VTDublHeaderClick(SearchResultModel::LocationColumn);
        QCOMPARE(Window::rows(search), treeOrder);
        // The direction flips whatever column was sorted before: the location click made it descending.
        search.VTDublHeaderClick(SearchResultModel::DescriptionColumn);
        QCOMPARE(Window::rows(search),
                 (QStringList { u"Alpha|Bookmarks\\News\\"_s, u"Alpha|Bookmarks\\Tools\\Deep\\"_s,
                                u"Beta|Bookmarks\\News\\"_s, u"Gamma|Bookmarks\\Tools\\"_s,
                                u"Zeta|Bookmarks\\"_s }));
        // Equal descriptions keep their order in either direction.
        search.VTDublHeaderClick(SearchResultModel::DescriptionColumn);
        QCOMPARE(
            Window::rows(search),
            (QStringList { u"Zeta|Bookmarks\\"_s, u"Gamma|Bookmarks\\Tools\\"_s, u"Beta|Bookmarks\\News\\"_s,
                           u"Alpha|Bookmarks\\News\\"_s, u"Alpha|Bookmarks\\Tools\\Deep\\"_s }));
        // Two description clicks after the location click leave the header showing descending.
        QCOMPARE(search.VTDubl->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // The glyph the style is asked to draw for an ascending sort is the main tree's.
    void sortGlyphIsTheMainTrees()
    {
        // Records the sort indicator of the last header section drawn with one, then draws
        // normally.
        struct GlyphRecorder : QProxyStyle
        {
            void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const override
            {
                if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
                    header && element == CE_Header && header->sortIndicator != QStyleOptionHeader::None)
                    glyph = header->sortIndicator;
                QProxyStyle::drawControl(element, option, painter, widget);
            }
            // Mutable because drawControl is const.
            mutable QStyleOptionHeader::SortIndicator glyph = QStyleOptionHeader::None;
        };
        const auto drawnGlyph = [](QHeaderView *header) {
            auto *recorder = new GlyphRecorder;
            // grab() forces a paint through the recorder; the header's style is reset to the
            // default before the recorder is deleted, so the header never keeps a deleted style.
            header->setStyle(recorder);
            header->grab();
            const QStyleOptionHeader::SortIndicator glyph = recorder->glyph;
            header->setStyle(nullptr);
            delete recorder;
            return glyph;
        };

        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        // Both windows are shown so their headers really paint.
        w.form.show();
        search.show();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        // Both ascending: the duplicates list by link, the main tree by description from the start.
        Window::find(search, search.RbDublicates, {});
        QCOMPARE(search.VTDubl->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(w.form.VT()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        const QStyleOptionHeader::SortIndicator treeGlyph = drawnGlyph(w.form.VT()->header());
        // A None glyph would make the comparison below prove nothing.
        QVERIFY(treeGlyph != QStyleOptionHeader::None);
        QCOMPARE(drawnGlyph(search.VTDubl->header()), treeGlyph);
        // The captions stay on the left, as the list's own header had them.
        QCOMPARE(search.VTDubl->header()->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }

    void columnsShareAChangeOfTheListsWidth()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        search.show();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        QHeaderView *header = search.VTDubl->header();
        // Sizes taken before the resize, as the base of each share.
        const int description = header->sectionSize(SearchResultModel::DescriptionColumn);
        const int link = header->sectionSize(SearchResultModel::LinkColumn);
        const int viewport = search.VTDubl->viewport()->width();
        const int total = header->length();

        search.resize(search.width() + 300, search.height());
        // Waits for the layout to settle at the new width.
        QTRY_COMPARE(search.VTDubl->viewport()->width(), viewport + 300);
        // Every column grew, each by its share, and together they follow the list exactly.
        QCOMPARE(header->length(), total + 300);
        // Each column grows by 300 times its share of the old total, with integer division: a 200
        // of 500 column grows by 120 to 320.
        QCOMPARE(header->sectionSize(SearchResultModel::DescriptionColumn),
                 description + 300 * description / total);
        QCOMPARE(header->sectionSize(SearchResultModel::LinkColumn), link + 300 * link / total);
        // A column resized by hand stays as the user left it until the list changes width again.
        header->resizeSection(SearchResultModel::LinkColumn, 50);
        QCOMPARE(header->sectionSize(SearchResultModel::LinkColumn), 50);
    }

    void refusedWhileTheTreeIsBusy()
    {
        Window w;
        TfrSearch search(w.form, *w.fakes.messages, &w.form);
        Window::find(search, search.RbDublicates, {});
        Window::selectRows(search, { 0 });
        // Set only after the list is made and a row selected, so just the two buttons meet the
        // busy tree.
        w.form.setTreeBusy(true);
        w.fakes.messages->setNextAnswer(MessageAnswer::Yes);
        search.btDelete->Click();
        search.btPreview->Click();
        w.form.setTreeBusy(false);
        // Neither click took effect: no question asked despite the queued Yes, the count still
        // five, nothing selected.
        QCOMPARE(w.form.linksPanel(), u"Links: 5"_s);
        QVERIFY(w.fakes.messages->messages().isEmpty());
        QVERIFY(w.form.VT()->selectedNodes().empty());
    }

    // Opened from the toolbar on the kept mode, closed by Escape.
    void opensOnTheKeptModeAndEscapeCloses()
    {
        MainWindow w;
        w.form.show();
        // The tag holds the mode the search window opens on.
        w.form.ToolBarSearch()->SetTag(int(SearchMode::Dublicates));
        bool checked = false;
        // The window opens inside Click and Click returns only once it is closed, so the checks
        // run from a zero-delay timer fired while it is open.
        QTimer::singleShot(0, [&] {
            TfrSearch *search = w.form.frSearch();
            QVERIFY(search);
            checked = search->RbDublicates->isChecked() && !search->EdSearch->isEnabled()
                && search->BtnFind->isEnabled();
            // Escape goes to whichever widget has focus, or to the window itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : search,
                            Qt::Key_Escape);
        });
        // Rejects a window Escape failed to close, so the test ends instead of hanging.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&] {
            if (w.form.frSearch())
                w.form.frSearch()->reject();
        });
        watchdog.start(5000);
        w.form.ToolBarSearch()->Click();
        // Still running means Escape, not the watchdog, closed the window.
        QVERIFY(watchdog.isActive());
        QVERIFY(checked);
        QVERIFY(!w.form.frSearch());
        // Closing keeps the mode the window was opened on.
        QCOMPARE(w.form.ToolBarSearch()->Tag(), int(SearchMode::Dublicates));
    }

    void ctrlFOpensTheWindow()
    {
        MainWindow w;
        w.form.show();
        bool opened = false;
        // A repeating zero-interval timer polls until the window exists, then closes it.
        QTimer closeSearch;
        connect(&closeSearch, &QTimer::timeout, [&] {
            if (w.form.frSearch()) {
                opened = true;
                w.form.frSearch()->reject();
            }
        });
        closeSearch.start(0);
        // Sent to the main tree view, where Ctrl+F must open the search window.
        QTest::keyClick(w.form.VT(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(opened);
    }
};

// Widgets are shown and grabbed here, so a full QApplication is needed.
QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
