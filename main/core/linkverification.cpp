/*
 * Runs link tests from the user-interface thread. start() takes a snapshot of the bookmarks into a
 * Run's queue. testNext gives the next link, converted by toAnsi, to that run's worker. The
 * worker's callback posts testFinished back to this object's thread, tagged with the run id.
 * testFinished finds the run by id, waits while the host reports the tree busy, and stores the
 * state. It then moves on, ends the single-link check, or drops a run that was set aside. Stopping
 * moves a run with a test still out into m_finishing, so its answer is still stored. shutDown
 * aborts every worker instead.
 */
#include "main/core/linkverification.h"

#include "main/core/textcodec.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <unordered_set>

namespace vellumite {

namespace {
// How long a result waits before it looks again whether a worker block still owns the tree.
constexpr int BusyRetryMs = 25;

// Every node that is not a category counts as a bookmark, so categories are never queued, reset,
// checked singly or counted for deletion.
bool isBookmark(const BookmarkNode &node)
{
    return !node.record.IsCategory;
}
} // namespace

// One sequence of tests. Its id links worker answers back to it after it has moved between m_run,
// m_oneUrl and m_finishing. testing is true from the moment a link goes to the worker until that
// answer is handled.
struct LinkVerification::Run
{
    Run(quint64 runId, const std::vector<BookmarkNode *> &bookmarks)
        : id(runId)
        , queue(bookmarks)
    { }

    quint64 id;
    LinkCheckQueue queue;
    std::unique_ptr<LinkTestThread> thread;
    bool testing = false;
    bool stopRequested = false;
};

LinkVerification::LinkVerification(BookmarkTree &tree, const UrlTester &tester, LinkVerificationHost &host,
                                   LinkTestThreadFactory makeThread, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_tester(tester)
    , m_host(host)
    , m_makeThread(std::move(makeThread))
{ }

// The threads are aborted and waited for here, before any queued result could outlive this object.
LinkVerification::~LinkVerification()
{
    // shutDown moves every worker thread into m_aborted; clearing it then destroys them all in one
    // place.
    shutDown();
    m_aborted.clear();
}

void LinkVerification::watch(const QAbstractItemModel &model,
                             std::function<BookmarkNode *(const QModelIndex &)> nodeOf)
{
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, nodeOf](const QModelIndex &parent, int first, int last) {
                // An invalid parent index stands for the tree's top level. An index that maps to
                // no node is ignored.
                const BookmarkNode *folder = parent.isValid() ? nodeOf(parent) : &m_tree.topLevel();
                if (folder)
                    nodesAboutToBeRemoved(*folder, first, last);
            });
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { treeAboutToBeReset(); });
}

std::unique_ptr<LinkVerification::Run> LinkVerification::makeRun(const std::vector<BookmarkNode *> &bookmarks)
{
    // Ids only grow, starting at 1, so an answer from a run that is gone can never match a newer
    // run.
    auto run = std::make_unique<Run>(m_nextId++, bookmarks);
    run->thread = m_makeThread(m_tester);
    // When the factory gives no thread, no run is made and the host shows why; start and
    // checkOneUrl then return false.
    if (!run->thread) {
        m_host.showFailure(QStringLiteral("The link check cannot start: the system gives no thread for it."));
        return nullptr;
    }
    return run;
}

bool LinkVerification::start(VerificationMode mode)
{
    // Only a whole-tree run blocks a new one; the single-link check is kept in m_oneUrl and may
    // run alongside.
    if (m_closed || m_run)
        return false;
    m_mode = mode;
    // In AllLinks mode every bookmark is set to "not verified" first, and the snapshot below then
    // takes every bookmark.
    if (mode == VerificationMode::AllLinks)
        ResetLinkStates();
    // Taken now, in tree order: a sort or a move during the run must not make it test a bookmark twice
    // or pass one over.
    std::vector<BookmarkNode *> bookmarks;
    m_tree.forEach([&bookmarks, mode](BookmarkNode &node) {
        if (isBookmark(node)
            && (mode == VerificationMode::AllLinks || node.record.LinkState == LinkNotVerified))
            bookmarks.push_back(&node);
    });
    m_run = makeRun(bookmarks);
    if (!m_run)
        return false;
    m_host.verificationMenuChanged(VerificationMenuState::Running);
    // The run can end right here. For example, in NotVerifiedLinks mode with every bookmark
    // verified, testNext reaches the end, and CheckThreadTerminated resets m_run and sets the menu
    // back to Idle.
    testNext(*m_run);
    return true;
}

void LinkVerification::ResetLinkStates()
{
    m_tree.forEach([](BookmarkNode &node) {
        if (isBookmark(node))
            node.record.LinkState = LinkNotVerified;
    });
    m_host.allLinkStatesChanged();
}

void LinkVerification::testNext(Run &run)
{
    // This skips entries the queue emptied because their node was removed. In NotVerifiedLinks
    // mode it also skips bookmarks that got a state after the snapshot, for example from a
    // single-link check. The queue stays on the node under test, so testFinished finds it through
    // current().
    for (; !run.queue.atEnd(); run.queue.advance()) {
        BookmarkNode *node = run.queue.current();
        if (!node)
            continue;
        if (m_mode == VerificationMode::NotVerifiedLinks && node->record.LinkState != LinkNotVerified)
            continue;
        run.testing = true;
        // The callback runs on the worker thread. It captures only the run id and posts
        // testFinished as a queued call, so the tree is touched only on this object's thread.
        run.thread->test(toAnsi(node->record.Link), [this, id = run.id](bool alive) {
            QMetaObject::invokeMethod(
                this, [this, id, alive] { testFinished(id, alive); }, Qt::QueuedConnection);
        });
        return;
    }
    CheckThreadTerminated(run);
}

LinkVerification::Run *LinkVerification::findRun(quint64 id) const
{
    // A run is looked for as the whole-tree run, then the single-link check, then among the runs
    // set aside. An unknown id gives null and its answer is dropped.
    if (m_run && m_run->id == id)
        return m_run.get();
    if (m_oneUrl && m_oneUrl->id == id)
        return m_oneUrl.get();
    for (const auto &run : m_finishing) {
        if (run->id == id)
            return run.get();
    }
    return nullptr;
}

void LinkVerification::testFinished(quint64 id, bool alive)
{
    Run *run = findRun(id);
    if (m_closed || !run)
        return;
    // While a worker block owns the tree, the answer is tried again every 25 ms, with no limit,
    // until the host reports the tree free.
    if (m_host.isTreeBusy()) {
        QTimer::singleShot(BusyRetryMs, this, [this, id, alive] { testFinished(id, alive); });
        return;
    }
    run->testing = false;
    // A null current node means the bookmark was removed during the test. The answer is dropped,
    // but the run still moves on.
    if (BookmarkNode *node = run->queue.current()) {
        node->record.LinkState = alive ? LinkAlive : LinkBroken;
        m_host.linkStateChanged(*node);
    }
    // The single-link check ends after its one answer. The current run goes on unless it was
    // stopped. Any other run has given its last answer and is dropped from m_finishing.
    if (run == m_oneUrl.get()) {
        StopOneUrlCheck();
        forget(id);
    } else if (run == m_run.get() && !run->stopRequested) {
        run->queue.advance();
        testNext(*run);
    } else {
        forget(id);
    }
}

void LinkVerification::CheckThreadTerminated(Run &run)
{
    // Only the current run can end the session; a run that was set aside ends through forget
    // instead.
    if (m_run.get() != &run)
        return;
    m_run.reset();
    m_host.verificationMenuChanged(VerificationMenuState::Idle);
}

void LinkVerification::retire(std::unique_ptr<Run> run)
{
    // A run with no test out is destroyed here, together with its thread. A run still testing
    // waits in m_finishing until its answer comes.
    if (run && run->testing)
        m_finishing.push_back(std::move(run));
}

void LinkVerification::forget(quint64 id)
{
    std::erase_if(m_finishing, [id](const auto &run) { return run->id == id; });
}

void LinkVerification::StopVerifiedClick()
{
    if (!m_run)
        return;
    m_run->stopRequested = true;
    retire(std::move(m_run));
    m_host.verificationMenuChanged(VerificationMenuState::Idle);
}

void LinkVerification::Deleteallbrokenlinks1Click()
{
    if (m_closed)
        return;
    std::unordered_set<const BookmarkNode *> counted;
    m_tree.forEach([&counted](BookmarkNode &node) {
        if (isBookmark(node) && node.record.LinkState == LinkBroken)
            counted.insert(&node);
    });
    if (!counted.empty()) {
        // m_closed is checked again after the question returns. If shutDown ran while it was up,
        // nothing is deleted.
        if (!m_host.confirmBrokenLinksDeletion(int(counted.size())) || m_closed)
            return;
        // A run may have stored results while the question was up: only the bookmarks the question
        // counted go, and only while their link is still broken.
        std::vector<BookmarkNode *> broken;
        m_tree.forEach([&](BookmarkNode &node) {
            if (counted.contains(&node) && isBookmark(node) && node.record.LinkState == LinkBroken)
                broken.push_back(&node);
        });
        if (!broken.empty())
            m_host.deleteNodes(broken);
    }
    // The counts are updated when nothing was broken or after the deletion, but not when the user
    // declined.
    m_host.UpdateTreeCounts();
}

QString brokenLinksDeletionQuestion(int count)
{
    return count == 1 ? QStringLiteral("Delete 1 bookmark with a broken link?")
                      : QStringLiteral("Delete %1 bookmarks with broken links?").arg(count);
}

bool LinkVerification::checkOneUrl(BookmarkNode &node, std::function<void()> finished)
{
    if (m_closed || m_oneUrl || !isBookmark(node))
        return false;
    // The state is set to "not verified" and repainted at once, so the tree shows the check as
    // pending until the answer is stored.
    node.record.LinkState = LinkNotVerified;
    m_host.linkStateChanged(node);
    m_oneUrl = makeRun({ &node });
    if (!m_oneUrl)
        return false;
    m_oneUrlFinished = std::move(finished);
    m_oneUrl->testing = true;
    m_oneUrl->thread->test(toAnsi(node.record.Link), [this, id = m_oneUrl->id](bool alive) {
        QMetaObject::invokeMethod(
            this, [this, id, alive] { testFinished(id, alive); }, Qt::QueuedConnection);
    });
    return true;
}

void LinkVerification::StopOneUrlCheck()
{
    if (!m_oneUrl)
        return;
    retire(std::move(m_oneUrl));
    // std::exchange clears m_oneUrlFinished before the call, so the callback runs once even if it
    // starts another check.
    if (const std::function<void()> finished = std::exchange(m_oneUrlFinished, {}))
        finished();
}

template<typename F> void LinkVerification::forEachQueue(F &&f)
{
    // This covers the whole-tree run, the single-link check and every run set aside, so each queue
    // with a test out hears of removals.
    for (Run *run : { m_run.get(), m_oneUrl.get() }) {
        if (run)
            f(run->queue);
    }
    for (const auto &run : m_finishing)
        f(run->queue);
}

void LinkVerification::nodesAboutToBeRemoved(const BookmarkNode &parent, int first, int last)
{
    forEachQueue([&](LinkCheckQueue &queue) { queue.nodesAboutToBeRemoved(parent, first, last); });
}

void LinkVerification::treeAboutToBeReset()
{
    forEachQueue([](LinkCheckQueue &queue) { queue.treeAboutToBeReset(); });
}

void LinkVerification::shutDown()
{
    const bool wasRunning = m_run != nullptr;
    m_closed = true;
    // m_finishing is emptied explicitly after the move, so no set-aside run remains for a later
    // findRun to match.
    std::vector<std::unique_ptr<Run>> all = std::move(m_finishing);
    m_finishing.clear();
    all.push_back(std::move(m_run));
    all.push_back(std::move(m_oneUrl));
    for (auto &run : all) {
        if (!run)
            continue;
        // Each worker is aborted and its thread moved into m_aborted. The Run itself is destroyed,
        // so a late answer finds no run for its id.
        run->thread->abort();
        m_aborted.push_back(std::move(run->thread));
    }
    if (const std::function<void()> finished = std::exchange(m_oneUrlFinished, {}))
        finished();
    // The menu goes back to Idle only if a whole-tree run was active.
    if (wasRunning)
        m_host.verificationMenuChanged(VerificationMenuState::Idle);
}

} // namespace vellumite
