/*
 * Carries out the tree's edit commands (delete, rename, priority colour, expand and collapse, cut,
 * copy and paste) by changing the model and steering the view. Cut and paste share state:
 * placeOnClipboard marks cut nodes with NodeState::CutOrCopy, records them in m_cut and tags the
 * clipboard data with a fresh id kept in m_cutId. paste moves those nodes only while the clipboard
 * still carries that id, and otherwise reads the clipboard as copies. clearCutMarks drops the
 * marks, the set and the id together, so a later cut or a finished move starts clean.
 */
#include "main/tree/treeeditcommands.h"

#include "main/core/bookmarksort.h"
#include "main/core/popupoffer.h"
#include "main/core/programsettings.h"
#include "main/core/treeclipboard.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/bookmarktreeview.h"
#include "platform/messageservice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUuid>

namespace vellumite {

TreeEditCommands::TreeEditCommands(BookmarkModel &model, BookmarkTreeView &view)
    : m_model(model)
    , m_view(view)
{ }

TreeEditCommands::DeleteOutcome TreeEditCommands::deleteSelection(MessageService &messages)
{
    std::vector<BookmarkNode *> selected = m_view.selectedNodes();
    if (selected.empty())
        return DeleteOutcome::NothingSelected;
    BookmarkNode *root = m_model.tree().firstNode();
    // std::erase returns how many entries went: the root is taken out of a mixed selection and
    // deselected in the view, while a selection of the root alone is refused with a message.
    if (std::erase(selected, root) > 0) {
        if (selected.empty()) {
            messages.information(ApplicationTitle, RootNotDeletableMessage);
            return DeleteOutcome::RootRefused;
        }
        m_view.selectionModel()->select(m_model.indexFromNode(root),
                                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    // The question comes after the root is dropped, so it covers only nodes that can go; any
    // answer but Yes leaves the tree as it was.
    if (messages.question(DeleteQuestionCaption, DeleteQuestionText) != MessageAnswer::Yes)
        return DeleteOutcome::Declined;
    m_model.removeNodes(selected);
    return DeleteOutcome::Deleted;
}

void TreeEditCommands::renameFocused()
{
    BookmarkNode *node = m_view.focusedNode();
    if (!node)
        return;
    // A category is edited in its description column, any other node in the column the cursor
    // stands in.
    const int column = node->record.IsCategory ? int(ColumnDescription) : m_view.currentIndex().column();
    m_view.edit(m_model.indexFromNode(node, column));
}

void TreeEditCommands::setFocusedPriority(int tag)
{
    BookmarkNode *node = m_view.focusedNode();
    const std::optional<Colour> colour = priorityColourOfTag(tag);
    // With no focused node, or a tag that maps to no colour, the node is left unchanged.
    if (!node || !colour)
        return;
    node->record.PriorityColor = *colour;
    // The model is told of the change first, then the whole viewport is repainted so the new
    // colour shows.
    m_model.recordChanged(node);
    m_view.viewport()->update();
}

void TreeEditCommands::expandAll()
{
    m_view.expandAll();
}

void TreeEditCommands::collapseAll()
{
    m_view.collapseAll();
    // After collapsing, the root is opened again so its first level stays in sight; selected nodes
    // now hidden in collapsed branches are then deselected.
    m_view.expand(m_model.indexFromNode(m_model.tree().firstNode()));
    m_view.deselectHiddenNodes();
}

bool TreeEditCommands::placeOnClipboard(ClipboardMode mode)
{
    const std::vector<BookmarkNode *> nodes = nodesToCopy(m_model.tree(), m_view.selectedNodes());
    if (nodes.empty())
        return false;

    // Any earlier cut is forgotten first, so at most one cut is pending; a copy leaves m_cutId
    // empty and passes it that way to the clipboard data.
    clearCutMarks();
    if (mode == ClipboardMode::Cut) {
        // A fresh random id per cut lets paste tell the data of this cut from what another cut or
        // program left on the clipboard.
        m_cutId = QUuid::createUuid().toRfc4122();
        for (BookmarkNode *node : nodes) {
            node->setState(NodeState::CutOrCopy, true);
            m_cut.insert(node);
        }
    }
    const std::vector<const BookmarkNode *> copied(nodes.begin(), nodes.end());
    // release hands the mime data over to the clipboard, which owns it from then on.
    QGuiApplication::clipboard()->setMimeData(makeTreeMimeData(copied, m_cutId).release());
    return true;
}

TreeEditCommands::PasteOutcome TreeEditCommands::paste(MessageService &messages)
{
    BookmarkNode *target = m_view.focusedNode();
    // Pasting goes only into a focused category; anything else does nothing.
    if (!target || !target->record.IsCategory)
        return PasteOutcome::Nothing;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    if (!holdsTreeData(data))
        return PasteOutcome::Nothing;

    // A move needs both a pending cut here and the clipboard still carrying its id.
    if (!m_cutId.isEmpty() && treeCutIdOf(data) == m_cutId) {
        const std::vector<BookmarkNode *> cut = cutNodes();
        if (!cut.empty()) {
            // When every cut node would go into itself or below itself, nothing moves and the cut
            // waits for a paste elsewhere.
            if (m_model.moveNodes(cut, target).empty())
                return PasteOutcome::Nothing;
            clearCutMarks();
            // The clipboard is cleared after the move, so the same data can neither move nor copy
            // the nodes a second time.
            clipboard->clear();
            return PasteOutcome::Moved;
        }
        // The cut nodes are gone from the tree; what the clipboard holds is pasted as a copy.
    }

    std::vector<std::unique_ptr<BookmarkNode>> nodes;
    // The levels left below the target bound how deep the pasted branches may go; a non-empty
    // string from readTreeData is an error shown to the user, and nothing is added.
    if (const QString failure = readTreeData(*data, nodes, MaxTreeLevels - target->depth());
        !failure.isEmpty()) {
        messages.error(ApplicationTitle, failure);
        return PasteOutcome::Failed;
    }
    if (nodes.empty())
        return PasteOutcome::Nothing;
    // The read nodes are moved into the model, which owns them from here.
    m_model.appendNodes(target, std::move(nodes));
    return PasteOutcome::Copied;
}

std::vector<BookmarkNode *> TreeEditCommands::cutNodes() const
{
    std::vector<BookmarkNode *> cut;
    // Without a pending cut no node counts, even one marked CutOrCopy.
    if (m_cutId.isEmpty())
        return cut;
    // Only the nodes this cut marked, and of them only those still in the tree with their mark: a mark
    // read from a file or the clipboard never counts.
    m_model.tree().forEach([this, &cut](BookmarkNode &node) {
        if (node.hasState(NodeState::CutOrCopy) && m_cut.contains(&node))
            cut.push_back(&node);
    });
    return cut;
}

bool TreeEditCommands::clipboardHoldsTreeData()
{
    return holdsTreeData(QGuiApplication::clipboard()->mimeData());
}

void TreeEditCommands::clearCutMarks()
{
    // Without a pending cut there is nothing to clear; otherwise the mark is taken off every node
    // in the tree, not only those in m_cut.
    if (m_cutId.isEmpty())
        return;
    m_model.tree().forEach([](BookmarkNode &node) { node.setState(NodeState::CutOrCopy, false); });
    m_cut.clear();
    m_cutId.clear();
}

} // namespace vellumite
