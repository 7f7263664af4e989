/*
 * Builds the search window from three parts (a left column with the text field, the mode radio
 * buttons and Find; a result list over SearchResultModel; a bottom bar with the row count and two
 * buttons) and runs searches on the host's bookmark tree. The mode is stored in the host, not
 * here: each radio click writes it through setMode, and restoreMode reads it back when a window
 * opens. Find runs a text search or the duplicates search unless a worker owns the tree, and
 * showRows loads the result into the model. Delete and "Select in a program" map the selected rows
 * back to bookmarks that still exist, so rows whose bookmark is gone are skipped.
 */
#include "main/search/tfrsearch.h"

#include "controls/RzBckgnd.h"
#include "controls/RzBmpBtn.h"
#include "main/search/gridlinedelegate.h"
#include "main/search/searchhost.h"
#include "main/search/searchresultmodel.h"
#include "main/search/springheader.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/bookmarktreeview.h"
#include "main/tree/imagelist.h"
#include "main/tree/sortglyphheaderview.h"
#include "main/widgets/screenfit.h"
#include "main/widgets/windowfont.h"
#include "platform/messageservice.h"
#include "platform/widgets/titlebar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vellumite {

namespace {

constexpr int LeftColumnWidth = 187;
constexpr int BottomBarHeight = 38;
constexpr TColor BarGradientStop = 0x00E9E9E9;
const QString EnabledFieldColour = QStringLiteral("QLineEdit { background: #FFFFFF; }");
// TColor $E2F3F3 is 0xBBGGRR.
const QString DisabledFieldColour = QStringLiteral("QLineEdit { background: #F3F3E2; }");

} // namespace

TfrSearch::TfrSearch(SearchHost &form, MessageService &messages, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_messages(messages)
    , m_results(new SearchResultModel(this))
{
    setObjectName(QStringLiteral("frSearch"));
    setWindowTitle(QStringLiteral("Search"));
    setTitleBarButtons(*this, TitleBarButtons::SystemMenuAndMaximize);
    setFont(windowFont());
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);
    setMinimumSize(500, 330);
    resize(732, 564);
    ScreenFit::centreOnParent(*this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    createLeftColumn();
    // The column widget is not kept in a field; it is reached as the label's parent, so
    // createLeftColumn must run before this line.
    top->addWidget(lbSearch->parentWidget());
    createList();
    top->addWidget(VTDubl, 1);
    layout->addLayout(top, 1);
    layout->addWidget(createBottomBar());

    setTabOrder(EdSearch, rbDescrLinks);
    setTabOrder(rbDescrLinks, BtnFind);
    setTabOrder(BtnFind, VTDubl);
    setTabOrder(VTDubl, btPreview);
    setTabOrder(btPreview, btDelete);
    // Must come after every widget exists. Checking a radio button runs its click handler, and
    // that handler touches EdSearch and BtnFind.
    restoreMode();
    EdSearch->setFocus();
}

TfrSearch::~TfrSearch() = default;

void TfrSearch::createLeftColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(LeftColumnWidth);
    lbSearch = new QLabel(QStringLiteral("Search text:"), column);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    lbSearch->move(10, 8);
    EdSearch = new QLineEdit(column);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    EdSearch->setGeometry(10, 24, 167, 21);
    // The filter turns Return and Enter in the field into Find, and handles Select All itself.
    EdSearch->installEventFilter(this);
    connect(EdSearch, &QLineEdit::textChanged, this, &TfrSearch::EdSearchChange);

    TntGroupBox1 = new QGroupBox(QStringLiteral("Options:"), column);
    TntGroupBox1->setObjectName(QStringLiteral("TntGroupBox1"));
    TntGroupBox1->setGeometry(10, 56, 167, 129);
    // Builds one mode button in the group box. toggled fires both for the button being unchecked
    // and for the one being checked. The check on the flag runs only the handler of the newly
    // chosen mode, whether a user clicked it or setChecked was called.
    const auto radio
        = [this](const QString &name, const QString &caption, int y, void (TfrSearch::*onClick)()) {
              auto *button = new QRadioButton(caption, TntGroupBox1);
              button->setObjectName(name);
              button->setGeometry(14, y, 140, 17);
              connect(button, &QRadioButton::toggled, this, [this, onClick](bool checked) {
                  if (checked)
                      (this->*onClick)();
              });
              return button;
          };
    rbDescrLinks = radio(QStringLiteral("rbDescrLinks"), QStringLiteral("Descriptions and links"), 24,
                         &TfrSearch::rbDescrLinksClick);
    RbDescription = radio(QStringLiteral("RbDescription"), QStringLiteral("Descriptions"), 48,
                          &TfrSearch::RbDescriptionClick);
    RbLink = radio(QStringLiteral("RbLink"), QStringLiteral("Links"), 72, &TfrSearch::RbLinkClick);
    RbDublicates = radio(QStringLiteral("RbDublicates"), QStringLiteral("Dublicates"), 96,
                         &TfrSearch::RbDublicatesClick);

    // Like every button made by createButton, Find starts disabled. Typing text or choosing the
    // duplicates mode enables it.
    BtnFind = createButton(QStringLiteral("BtnFind"), QStringLiteral("Find"), true, column);
    BtnFind->setGeometry(10, 200, 167, 25);
    connect(BtnFind, &TRzBmpButton::clicked, this, &TfrSearch::BtnFindClick);
}

void TfrSearch::createList()
{
    VTDubl = new QTreeView(this);
    VTDubl->setObjectName(QStringLiteral("VTDubl"));
    // Its glyph points the way the main tree's does.
    VTDubl->setHeader(new SortGlyphHeaderView(Qt::Horizontal, VTDubl));
    VTDubl->setModel(m_results);
    VTDubl->setRootIsDecorated(false);
    VTDubl->setUniformRowHeights(true);
    VTDubl->setAllColumnsShowFocus(true);
    VTDubl->setSelectionBehavior(QAbstractItemView::SelectRows);
    VTDubl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VTDubl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VTDubl->installEventFilter(this);
    VTDubl->setItemDelegate(new GridLineDelegate(VTDubl));
    QHeaderView *header = VTDubl->header();
    // As the list's own header would have it.
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(false);
    // Description and Link start at 194 pixels each, Location at 94.
    header->resizeSection(SearchResultModel::DescriptionColumn, 194);
    header->resizeSection(SearchResultModel::LinkColumn, 194);
    header->resizeSection(SearchResultModel::LocationColumn, 94);
    new SpringHeader(header);
    connect(header, &QHeaderView::sectionClicked, this, &TfrSearch::VTDublHeaderClick);
    // The buttons follow the selection whatever changes it: mouse, keys or a new list.
    connect(VTDubl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrSearch::VTDublSelectionChanged);
    // A model reset can clear the selection without emitting selectionChanged, so the reset also
    // refreshes the buttons. After a new search, Delete and Preview are disabled until a row is
    // chosen.
    connect(m_results, &QAbstractItemModel::modelReset, this, &TfrSearch::VTDublSelectionChanged);
}

QWidget *TfrSearch::createBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(BottomBarHeight);
    // Makes one gradient panel of the bottom bar, running from white to BarGradientStop. The align
    // value decides whether the panel keeps its width on the left or fills the rest of the bar.
    const auto background = [bar](const QString &name, TAlign align) {
        auto *panel = new TRzBackground(bar);
        panel->setObjectName(name);
        panel->SetFrameStyle(fsPopup);
        panel->SetGradientColorStart(clWhite);
        panel->SetGradientColorStop(BarGradientStop);
        panel->SetAlign(align);
        return panel;
    };
    // The left panel is 212 pixels wide and holds the total label. The right panel takes the
    // remaining width for the buttons.
    RzBackground2 = background(QStringLiteral("RzBackground2"), alLeft);
    RzBackground2->resize(212, BottomBarHeight);
    RzBackground1 = background(QStringLiteral("RzBackground1"), alClient);

    LbSelected = new QLabel(QStringLiteral("Total:"), RzBackground2);
    LbSelected->setObjectName(QStringLiteral("LbSelected"));
    LbSelected->setAlignment(Qt::AlignCenter);
    LbSelected->setGeometry(16, 14, 185, 13);

    auto *buttons = new QHBoxLayout(RzBackground1);
    buttons->setContentsMargins(6, 6, 8, 7);
    btPreview = createButton(QStringLiteral("btPreview"), QStringLiteral("Select in a program"), false,
                             RzBackground1);
    btPreview->setFixedSize(169, 25);
    btDelete = createButton(QStringLiteral("btDelete"), QStringLiteral("Delete"), true, RzBackground1);
    btDelete->setFixedSize(75, 25);
    buttons->addWidget(btPreview);
    // The stretch keeps Preview at the left edge and Delete at the right edge of the panel.
    buttons->addStretch(1);
    buttons->addWidget(btDelete);
    connect(btPreview, &TRzBmpButton::clicked, this, &TfrSearch::btPreviewClick);
    connect(btDelete, &TRzBmpButton::clicked, this, &TfrSearch::btDeleteClick);
    return bar;
}

// Every button starts disabled. Only Find and Delete get the bold font.
TRzBmpButton *TfrSearch::createButton(const QString &name, const QString &caption, bool bold, QWidget *parent)
{
    auto *button = new TRzBmpButton(parent);
    button->setObjectName(name);
    button->SetButtonBorder(bbButton);
    button->SetCaption(caption);
    if (bold)
        button->setFont(boldWindowFont());
    button->setEnabled(false);
    return button;
}

SearchMode TfrSearch::mode() const
{
    // The host keeps the mode, so it survives closing and reopening this window.
    return m_form.searchMode();
}

void TfrSearch::setMode(SearchMode mode)
{
    m_form.setSearchMode(mode);
}

// The window opens on the mode "Find" runs, the one last chosen in this run.
void TfrSearch::restoreMode()
{
    // Any value other than the three handled modes falls to the default. The default writes
    // DescriptionsAndLinks back to the host before checking its button. Each setChecked then runs
    // the matching click handler, which writes the same mode again and sets the field state.
    switch (mode()) {
    case SearchMode::Descriptions:
        RbDescription->setChecked(true);
        break;
    case SearchMode::Links:
        RbLink->setChecked(true);
        break;
    case SearchMode::Dublicates:
        RbDublicates->setChecked(true);
        break;
    default:
        setMode(SearchMode::DescriptionsAndLinks);
        rbDescrLinks->setChecked(true);
        break;
    }
}

void TfrSearch::rbDescrLinksClick()
{
    setMode(SearchMode::DescriptionsAndLinks);
    enableTextModes();
}

void TfrSearch::RbDescriptionClick()
{
    setMode(SearchMode::Descriptions);
    enableTextModes();
}

void TfrSearch::RbLinkClick()
{
    setMode(SearchMode::Links);
    enableTextModes();
}

// Re-enables the field after the duplicates mode has disabled it, then recomputes Find from the
// current text. For example, empty text leaves Find disabled.
void TfrSearch::enableTextModes()
{
    EdSearch->setEnabled(true);
    EdSearch->setStyleSheet(EnabledFieldColour);
    EdSearchChange();
}

// The duplicates search ignores the text, so Find is enabled even when the field is empty.
void TfrSearch::RbDublicatesClick()
{
    setMode(SearchMode::Dublicates);
    EdSearch->setEnabled(false);
    EdSearch->setStyleSheet(DisabledFieldColour);
    BtnFind->setEnabled(true);
}

void TfrSearch::EdSearchChange()
{
    // The duplicates search needs no text; the field is disabled then.
    if (EdSearch->isEnabled())
        BtnFind->setEnabled(!EdSearch->text().isEmpty());
}

void TfrSearch::BtnFindClick()
{
    // While a worker block owns the tree, Find does nothing.
    if (m_form.isTreeBusy())
        return;
    const SearchMode current = mode();
    switch (current) {
    case SearchMode::DescriptionsAndLinks:
    case SearchMode::Descriptions:
    case SearchMode::Links:
        // Text made only of spaces enables the button, since it is not empty, but no search runs.
        if (!EdSearch->text().trimmed().isEmpty())
            FindAllLinks(current);
        break;
    case SearchMode::Dublicates:
        FintAndSortDubl();
        break;
    }
}

void TfrSearch::FindAllLinks(SearchMode mode)
{
    // With an empty tree the old rows stay in the list.
    if (!m_form.tree().firstNode())
        return;
    // The namespace qualifier calls the free search function, not this member of the same name.
    showRows(vellumite::FindAllLinks(m_form.tree(), EdSearch->text(), mode));
}

// After the rows are shown, the sort is recorded as Link ascending and the header indicator is set
// to match. A later click on any header then flips the order to descending.
void TfrSearch::FintAndSortDubl()
{
    showRows(FindDublicates(m_form.tree()));
    m_sortColumn = SearchResultModel::LinkColumn;
    m_sortOrder = Qt::AscendingOrder;
    VTDubl->header()->setSortIndicatorShown(true);
    VTDubl->header()->setSortIndicator(m_sortColumn, m_sortOrder);
}

void TfrSearch::showRows(std::vector<SearchResult> rows)
{
    // Painting of the list is paused while the model takes the new rows.
    VTDubl->setUpdatesEnabled(false);
    m_results->setRows(std::move(rows));
    VTDubl->setUpdatesEnabled(true);
    // The label counts the rows found, not the rows selected.
    LbSelected->setText(totalText(m_results->rowCount()));
}

void TfrSearch::VTDublHeaderClick(int column)
{
    // The direction flips whatever column was sorted before.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    VTDubl->header()->setSortIndicatorShown(true);
    VTDubl->header()->setSortIndicator(column, m_sortOrder);
    // Example: after a duplicates search (Link, ascending), a click on Description sorts by
    // Description descending, and another click sorts it ascending.
    m_results->sort(column, m_sortOrder);
}

std::vector<BookmarkNode *> TfrSearch::selectedBookmarks() const
{
    // selectedRows comes back in the order the rows were selected. Sorting by row number puts the
    // bookmarks in list order.
    QModelIndexList rows = VTDubl->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    const LiveNodes live(m_form.tree());
    std::vector<BookmarkNode *> nodes;
    nodes.reserve(size_t(rows.size()));
    for (const QModelIndex &row : rows) {
        // resolve drops rows whose bookmark no longer exists in the tree. The result can therefore
        // be shorter than the selection, or empty.
        if (BookmarkNode *node = live.resolve(m_results->row(row.row()).node))
            nodes.push_back(node);
    }
    return nodes;
}

void TfrSearch::btDeleteClick()
{
    // Needs the tree free and at least one row selected, and asks the user to confirm before
    // anything is removed.
    if (m_form.isTreeBusy() || !VTDubl->selectionModel()->hasSelection())
        return;
    if (m_messages.question(QStringLiteral("Warning!"), QStringLiteral("Delete selected?"))
        != MessageAnswer::Yes)
        return;
    const std::vector<BookmarkNode *> nodes = selectedBookmarks();
    // If every selected bookmark is already gone, nothing is removed, but the list and the counts
    // are still refreshed.
    if (!nodes.empty())
        m_form.model()->removeNodes(nodes);
    // The list is refilled with a new duplicates search, whatever mode produced it, and its sort
    // returns to Link ascending.
    FintAndSortDubl();
    m_form.UpdateTreeCounts();
}

void TfrSearch::btPreviewClick()
{
    if (m_form.isTreeBusy())
        return;
    const std::vector<BookmarkNode *> nodes = selectedBookmarks();
    BookmarkTreeView &vt = *m_form.VT();
    BookmarkModel &model = *m_form.model();
    // The main tree is collapsed, and only its first node is expanded again.
    vt.collapseAll();
    if (BookmarkNode *root = m_form.tree().firstNode())
        vt.expand(model.indexFromNode(root));
    QItemSelection selection;
    for (BookmarkNode *node : nodes)
        selection.select(model.indexFromNode(node, 0), model.indexFromNode(node, model.columnCount() - 1));
    // ClearAndSelect replaces the main tree's earlier selection. With no live bookmarks, this
    // leaves the main tree with nothing selected.
    vt.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current index to the last bookmark without changing the selection just
    // made.
    if (!nodes.empty())
        vt.selectionModel()->setCurrentIndex(model.indexFromNode(nodes.back()),
                                             QItemSelectionModel::NoUpdate);
}

void TfrSearch::VTDublSelectionChanged()
{
    const bool any = VTDubl->selectionModel()->hasSelection();
    btDelete->setEnabled(any);
    btPreview->setEnabled(any);
}

bool TfrSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event goes to the base class.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (watched == EdSearch && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        // Return goes through BtnFindClick, so the busy check and the blank-text check still
        // apply.
        BtnFindClick();
        return true;
    }
    if (watched == EdSearch && key.matches(QKeySequence::SelectAll)) {
        EdSearch->selectAll();
        return true;
    }
    // Delete goes through btDeleteClick with its confirmation. Without a selection the key passes
    // through to the list.
    if (watched == VTDubl && key.key() == Qt::Key_Delete && VTDubl->selectionModel()->hasSelection()) {
        btDeleteClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vellumite
