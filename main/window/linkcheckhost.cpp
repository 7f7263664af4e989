/*
 * Connects link verification to the main window. watchBookmarkModel lets the checker turn model
 * indexes into nodes and learn of rows that go inside a layout change. TForm1LinkCheckHost
 * forwards each host call to the form, its model, its tree view, its check menu or its message
 * service. The host holds only a reference to the form, which owns it.
 */
#include "main/window/linkcheckhost.h"

#include "main/linkcheck/checklinksmenu.h"
#include "main/tree/bookmarkmodel.h"
#include "main/tree/bookmarktreeview.h"
#include "main/tree/treeeditcommands.h"
#include "main/window/tform1.h"
#include "platform/messageservice.h"

namespace vellumite {

void watchBookmarkModel(LinkVerification &checks, const BookmarkModel &model)
{
    // The lambda captures the model by reference, so the model must outlive the watch; each index
    // the checker receives is turned into its node here.
    checks.watch(model, [&model](const QModelIndex &index) { return model.nodeFromIndex(index); });
    // The checker hears of these removals before the rows go, so it can drop the nodes while they
    // still exist.
    QObject::connect(&model, &BookmarkModel::rowsAboutToBeRemovedInLayout, &checks,
                     &LinkVerification::nodesAboutToBeRemoved);
}

void TForm1LinkCheckHost::linkStateChanged(BookmarkNode &node)
{
    // The change goes through the model rather than the view, so every view of the node learns of
    // it.
    m_form.model()->recordChanged(&node);
}

void TForm1LinkCheckHost::allLinkStatesChanged()
{
    // One repaint of the whole viewport stands in for a change signal on every row.
    m_form.VT()->viewport()->update();
}

void TForm1LinkCheckHost::verificationMenuChanged(VerificationMenuState state)
{
    // The menu is made in createLinkChecks; a state sent before it exists is dropped.
    if (m_form.PopupMenuCheck())
        m_form.PopupMenuCheck()->setState(state);
}

bool TForm1LinkCheckHost::isTreeBusy() const
{
    return m_form.isTreeBusy();
}

void TForm1LinkCheckHost::deleteNodes(const std::vector<BookmarkNode *> &nodes)
{
    m_form.model()->removeNodes(nodes);
}

void TForm1LinkCheckHost::UpdateTreeCounts()
{
    m_form.UpdateTreeCounts();
}

void TForm1LinkCheckHost::showFailure(const QString &message)
{
    m_form.showLinkCheckFailure(message);
}

bool TForm1LinkCheckHost::confirmBrokenLinksDeletion(int count)
{
    // Only an explicit Yes confirms; any other answer keeps the broken links.
    return m_form.messages().question(DeleteQuestionCaption, brokenLinksDeletionQuestion(count))
        == MessageAnswer::Yes;
}

} // namespace vellumite
