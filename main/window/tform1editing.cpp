// The main window's editing commands and the tree's context menu.

#include "controls/RzBmpBtn.h"
#include "main/core/dropformats.h"
#include "main/core/linkverification.h"
#include "main/dialogs/tfraddbookmark.h"
#include "main/linkcheck/TfrCheckOneURL.h"
#include "main/menus/treepopupmenu.h"
#include "main/menus/windowkeys.h"
#include "main/search/tfrsearch.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/imagelist.h"
#include "main/tree/treeeditcommands.h"
#include "main/window/tform1.h"
#include "platform/platformservices.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace vellumite {

void TForm1::createEditingCommands()
{
    // The commands work on the model and the view, which the constructor creates in createLayout
    // before it calls this.
    m_editCommands = std::make_unique<TreeEditCommands>(*m_model, *m_vt);
    // m_openwith1 already exists here, because the constructor calls createOpenWithCommands first.
    m_popupMenu = new TreePopupMenu(m_vt, m_openwith1, ImageList::instance(), this);
    m_windowKeys = new WindowKeys(this);
    // F1 reaches the help file only once createHelpMenu has made m_helpMenu; before that,
    // Contents1Click does nothing.
    connect(m_windowKeys, &WindowKeys::helpRequested, this, &TForm1::Contents1Click);
    // Queued: the key goes on to the focused control before the modal window runs its own loop.
    connect(m_windowKeys, &WindowKeys::searchRequested, this, &TForm1::ToolBarSearchClick,
            Qt::QueuedConnection);
    // A second click while the search window runs is refused by the m_frSearch test in
    // ToolBarSearchClick.
    connect(m_toolBarSearch, &TRzBmpButton::clicked, this, &TForm1::ToolBarSearchClick);

    // With a custom policy the view emits customContextMenuRequested with viewport coordinates,
    // which showPopupMenu maps to the screen.
    m_vt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_vt, &QWidget::customContextMenuRequested, this, &TForm1::showPopupMenu);

    const TreePopupMenu &menu = *m_popupMenu;
    // The triggered(bool) argument is dropped, because every command here takes no parameters.
    const auto onTriggered = [this](QAction *item, void (TForm1::*command)()) {
        connect(item, &QAction::triggered, this, command);
    };
    onTriggered(menu.AddCategory1, &TForm1::AddCategory1Click);
    onTriggered(menu.mAdd, &TForm1::mAddClick);
    onTriggered(menu.Expandall1, &TForm1::Expandall1Click);
    onTriggered(menu.Collapseall1, &TForm1::Collapseall1Click);
    onTriggered(menu.High1, &TForm1::High1Click);
    onTriggered(menu.Medium1, &TForm1::Medium1Click);
    onTriggered(menu.Low1, &TForm1::Low1Click);
    onTriggered(menu.Checkurl1, &TForm1::Checkurl1Click);
    onTriggered(menu.Cut1, &TForm1::Cut1Click);
    onTriggered(menu.Copy1, &TForm1::Copy1Click);
    onTriggered(menu.Paste1, &TForm1::Paste1Click);
    onTriggered(menu.mDelete, &TForm1::mDeleteClick);
    onTriggered(menu.Rename1, &TForm1::Rename1Click);
    onTriggered(menu.Edit1, &TForm1::Edit1Click);
}

void TForm1::showPopupMenu(const QPoint &position)
{
    // While a worker owns the tree, no menu opens at all.
    if (m_treeBusy)
        return;
    // The items are fitted to the focused node before the menu shows, not while it is open.
    PopupMenuPopup();
    m_popupMenu->PopupMenu->popup(m_vt->viewport()->mapToGlobal(position));
}

void TForm1::PopupMenuPopup()
{
    // The add item shows the icon of DefaultBrowser.Tag, the same code that VTDragDrop gives a new
    // bookmark.
    m_popupMenu->mAdd->setIcon(ImageList::instance().icon(m_browserPaths.DefaultBrowser.Tag));
    PreparePopupMenu(m_vt->focusedNode());
}

void TForm1::PreparePopupMenu(BookmarkNode *node)
{
    // Without a focused node, `focused` stays empty and popupOfferFor decides from the selection
    // count alone.
    std::optional<FocusedNodeFacts> focused;
    if (node) {
        focused = FocusedNodeFacts { node->record.IsCategory, node == m_tree.firstNode(),
                                     node->record.PriorityColor };
    }
    // The clipboard is read only for a focused category, so paste is offered only there.
    const bool hasTreeData = focused && focused->isCategory && TreeEditCommands::clipboardHoldsTreeData();
    m_popupMenu->apply(popupOfferFor(m_popupMenu->offer(), focused, m_vt->selectedCount(), hasTreeData));
}

void TForm1::AddCategory1Click()
{
    AddBookmarkCategory(AddKind::Category);
}

void TForm1::mAddClick()
{
    AddBookmarkCategory(AddKind::Bookmark);
}

void TForm1::mDeleteClick()
{
    if (m_treeBusy || !m_services || m_vt->isEditing())
        return;
    // The counts are refreshed at once only when nodes were really deleted; any other outcome
    // leaves the status bar as it was.
    if (m_editCommands->deleteSelection(*m_services->messages) == TreeEditCommands::DeleteOutcome::Deleted)
        UpdateTreeCounts();
}

QMenu *TForm1::PopupMenu() const
{
    // This is null until createEditingCommands has run.
    return m_popupMenu ? m_popupMenu->PopupMenu : nullptr;
}

SearchMode TForm1::searchMode() const
{
    // The mode is kept as the button's integer Tag; setSearchMode writes it with the matching
    // cast, so the value round-trips.
    return static_cast<SearchMode>(m_toolBarSearch->Tag());
}

void TForm1::setSearchMode(SearchMode mode)
{
    m_toolBarSearch->SetTag(static_cast<int>(mode));
}

void TForm1::ToolBarSearchClick()
{
    // A non-null m_frSearch means a search window is already running, for example when a queued
    // Ctrl+F arrives while it is open.
    if (m_treeBusy || !m_services || m_frSearch)
        return;
    // The window lives on the stack for the length of exec; m_frSearch points to it only
    // meanwhile, so frSearch() returns null after it closes.
    TfrSearch window(*this, *m_services->messages, this);
    m_frSearch = &window;
    window.exec();
    m_frSearch = nullptr;
}

void TForm1::Rename1Click()
{
    if (!m_treeBusy)
        m_editCommands->renameFocused();
}

void TForm1::High1Click()
{
    ChangePriorityClick(*m_popupMenu->High1);
}

void TForm1::Medium1Click()
{
    ChangePriorityClick(*m_popupMenu->Medium1);
}

void TForm1::Low1Click()
{
    ChangePriorityClick(*m_popupMenu->Low1);
}

void TForm1::ChangePriorityClick(const QAction &item)
{
    // The priority comes from the action's data, not its text, so each item's value is whatever
    // TreePopupMenu stored in it.
    if (!m_treeBusy)
        m_editCommands->setFocusedPriority(item.data().toInt());
}

void TForm1::Expandall1Click()
{
    m_editCommands->expandAll();
}

void TForm1::Collapseall1Click()
{
    m_editCommands->collapseAll();
}

void TForm1::Cut1Click()
{
    // Cut and Copy share one routine, and the mode alone tells them apart.
    if (!m_treeBusy)
        m_editCommands->placeOnClipboard(TreeEditCommands::ClipboardMode::Cut);
}

void TForm1::Copy1Click()
{
    if (!m_treeBusy)
        m_editCommands->placeOnClipboard(TreeEditCommands::ClipboardMode::Copy);
}

void TForm1::Paste1Click()
{
    if (!m_treeBusy && m_services)
        m_editCommands->paste(*m_services->messages);
}

void TForm1::Checkurl1Click()
{
    BookmarkNode *node = m_vt->focusedNode();
    if (m_treeBusy || !node || node->record.IsCategory || !m_linkChecks)
        return;
    // This is a modal check of a single link, built on the shared LinkVerification, which exists
    // only once FormCreate has made it.
    TfrCheckOneURL frCheckOneURL(*m_linkChecks, *node, this);
    frCheckOneURL.exec();
}

void TForm1::VTDragDrop(BookmarkNode *category, const DroppedLink &dropped)
{
    if (m_treeBusy || !category)
        return;
    // An incomplete drop goes to the add dialog instead. For example, a link with an empty title
    // opens the dialog with LinkEdit filled and DescrEdit empty.
    if (dropped.link.isEmpty() || dropped.title.isEmpty()) {
        if (TfrAddBookmark *dialog = AddBookmarkCategory(AddKind::FilledBookmark)) {
            dialog->DescrEdit->setText(dropped.title);
            dialog->LinkEdit->setText(dropped.link);
        }
        return;
    }
    // The new bookmark takes the default browser's code, as bookmarks added through the dialog do,
    // and is marked as coming from favorites.
    TBookmark record = makeBookmarkRecord(dropped.title, dropped.link, m_browserPaths.DefaultBrowser.Tag);
    record.ImportSource = FromFavorites;
    // The model takes ownership of the node and returns a pointer to it, which is used to find its
    // index.
    BookmarkNode *added = m_model->insertNode(category, std::make_unique<BookmarkNode>(std::move(record)));
    // The new row becomes the current index and the only selected row.
    m_vt->selectionModel()->setCurrentIndex(m_model->indexFromNode(added),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace vellumite
