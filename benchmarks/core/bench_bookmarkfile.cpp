/*
 * Times saving and loading a bookmark file and sorting one folder's subtree, on a tree of 100,000
 * nodes generated from a fixed seed so that every run sees the same tree. The saved bytes are made
 * once and shared by the load and sort benchmarks, while the save benchmark generates its own
 * tree. Clearing and reloading inside the loops are paused out of the timing.
 */
#include "benchmarks/common/treegenerator.h"
#include "main/core/bookmarkfile.h"
#include "main/core/bookmarksort.h"

#include <algorithm>
#include <benchmark/benchmark.h>

using namespace vellumite;

namespace {

constexpr int NodeCount = 100000;
constexpr unsigned Seed = 20240601;

const QByteArray &savedTree()
{
    // Built on the first call only; later calls return the same bytes without generating the tree
    // again.
    static const QByteArray bytes = [] {
        BookmarkTree tree;
        generateTree(tree, NodeCount, Seed);
        return BookmarkFile::save(tree);
    }();
    return bytes;
}

void BM_SaveBookmarkFile(benchmark::State &state)
{
    BookmarkTree tree;
    generateTree(tree, NodeCount, Seed);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray saved = BookmarkFile::save(tree);
        bytes = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    // One file's size times the iterations gives the throughput; the shape counters below are
    // gathered after the loop, outside the timing.
    state.SetBytesProcessed(state.iterations() * bytes);
    int deepest = 0;
    int largestFolder = 0;
    tree.forEach([&](const BookmarkNode &node) {
        deepest = std::max(deepest, node.depth());
        largestFolder = std::max(largestFolder, node.childCount());
    });
    state.counters["nodes"] = static_cast<double>(tree.totalCount());
    state.counters["depth"] = deepest;
    state.counters["largestFolder"] = largestFolder;
    state.counters["fileBytes"] = static_cast<double>(bytes);
}

void BM_LoadBookmarkFile(benchmark::State &state)
{
    const QByteArray &bytes = savedTree();
    BookmarkTree tree;
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared untimed so that each load starts from an empty tree.
        tree.clear();
        state.ResumeTiming();
        const QString error = BookmarkFile::load(tree, bytes);
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["nodes"] = static_cast<double>(tree.totalCount());
}

void BM_SortSubtree(benchmark::State &state)
{
    const QByteArray &bytes = savedTree();
    BookmarkTree tree;
    for (auto _ : state) {
        state.PauseTiming();
        // Reloaded untimed on each pass so that every sort starts from the file's order, not from
        // the order the previous pass left.
        if (!BookmarkFile::load(tree, bytes).isEmpty())
            state.SkipWithError("the tree did not load");
        state.ResumeTiming();
        sortSubtree(*tree.firstNode(), ColumnDescription, Qt::AscendingOrder);
    }
}

} // namespace

BENCHMARK(BM_SaveBookmarkFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBookmarkFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSubtree)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
