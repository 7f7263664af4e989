#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <type_traits>

namespace vellumite {

// What a nested loop that waits for a worker lets through besides the window system's other events.
enum class InputWhileWaiting : quint8 {
    // Keys and clicks wait in the queue until the worker has ended.
    Held,
    // Keys and clicks are dispatched: the windows that must not take them refuse them themselves.
    Dispatched,
};

// Waits for `future` while this thread keeps dispatching events in a nested loop, and returns its
// result once it ends.
template<typename Result> Result waitForWorker(const QFuture<Result> &future, InputWhileWaiting input)
{
    QFutureWatcher<Result> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<Result>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!watcher.isFinished())
        loop.exec(input == InputWhileWaiting::Held ? QEventLoop::ExcludeUserInputEvents
                                                   : QEventLoop::AllEvents);
    if constexpr (!std::is_void_v<Result>)
        return watcher.result();
}

// Runs `work` on a pool thread and waits for it as waitForWorker does. The work gets plain data only: it
// must not touch the tree, its model or any widget. Callers keep the tree unchanged while the block runs.
template<typename Work> auto runWorkerBlock(Work work, InputWhileWaiting input) -> std::invoke_result_t<Work>
{
    return waitForWorker(QtConcurrent::run(std::move(work)), input);
}

} // namespace vellumite
