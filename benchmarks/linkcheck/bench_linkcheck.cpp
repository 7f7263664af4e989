// Verification of 1,000 links against a loopback server that answers 200 at once: the whole run, and
// the bare HTTP test alone, so the run's own cost per link shows (target: 1,000 links under 2 s, the
// run's overhead under 1 ms a link).

#include "main/core/linkverification.h"
#include "platform/linux/curlurltester.h"
#include "tests/common/loopbackhttpserver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

using namespace vellumite;
using namespace vellumite::testhttp;

namespace {

constexpr int LinkCount = 1000;

LoopbackHttpServer &server()
{
    // Created on first use and shared by both benchmarks. It answers 200 to every request.
    static LoopbackHttpServer s([](const Request &) { return Answer::status(200); });
    return s;
}

// Ignores every update. The only work it does is ending the event loop once verification reports
// Idle.
class QuietHost final : public LinkVerificationHost
{
public:
    void linkStateChanged(BookmarkNode &) override { }
    void allLinkStatesChanged() override { }
    void verificationMenuChanged(VerificationMenuState state) override
    {
        // This exit returns control from QCoreApplication::exec in BM_VerifyAllLinks.
        if (state == VerificationMenuState::Idle)
            QCoreApplication::exit(0);
    }
    bool isTreeBusy() const override { return false; }
    void deleteNodes(const std::vector<BookmarkNode *> &) override { }
    void UpdateTreeCounts() override { }
    void showFailure(const QString &) override { }
    // Approves any deletion without asking.
    bool confirmBrokenLinksDeletion(int) override { return true; }
};

void BM_BareRequests(benchmark::State &state)
{
    const CurlUrlTester tester;
    // The abort flag is never set.
    const AbortFlag noAbort { false };
    const QByteArray url = server().url("/ok");
    for (auto _ : state) {
        // Requests run one after another; DoNotOptimize keeps each result from being dropped.
        for (int i = 0; i < LinkCount; ++i)
            benchmark::DoNotOptimize(tester.IsUrlAlive(url, noAbort));
    }
    // Items processed are iterations times 1,000, so the reported rate is per link.
    state.SetItemsProcessed(state.iterations() * LinkCount);
}
// Real time is used because waiting on the network uses no CPU time.
BENCHMARK(BM_BareRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyAllLinks(benchmark::State &state)
{
    const CurlUrlTester tester;
    BookmarkTree tree;
    // The tree is built once, untimed: one root holding 1,000 bookmarks named "0" to "999", all
    // with the same URL.
    BookmarkNode *root = tree.topLevel().appendChild(std::make_unique<BookmarkNode>(makeRootRecord()));
    const QString link = QString::fromLatin1(server().url("/ok"));
    for (int i = 0; i < LinkCount; ++i)
        root->appendChild(std::make_unique<BookmarkNode>(makeBookmarkRecord(QString::number(i), link, 0)));
    QuietHost host;
    LinkVerification checks(tree, tester, host);
    for (auto _ : state) {
        // Verification is started first. exec then runs the event loop until QuietHost ends it.
        checks.Checkall1Click();
        QCoreApplication::exec();
    }
    state.SetItemsProcessed(state.iterations() * LinkCount);
}
BENCHMARK(BM_VerifyAllLinks)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before any benchmark runs the event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
