// A places database of a heavy user: 200,000 places of history, and a Bookmarks Menu of 2,000 folders of
// 10 bookmarks (20,000) or ten times that. Import, export into an empty menu and the clear before a
// replacing export; the larger tree shows whether each grows with the tree alone.

#include "base/sqlite/sqlitedatabase.h"
#include "base/sqlite/sqlitestatement.h"
#include "base/sqlite/sqlitetransaction.h"
#include "exchange/core/placesdatabase.h"
#include "exchange/core/placesurl.h"
#include "main/core/bookmarktree.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace vellumite;

namespace {

constexpr int placeCount = 200000;
constexpr int bookmarksPerFolder = 10;
constexpr int largestTreeFolders = 20000;

QString url(int i)
{
    return QStringLiteral("https://site%1.example.org/page/%2?q=%3").arg(i % 5000).arg(i).arg(i * 7);
}

// The tree an export writes: folders of 10 bookmarks, each link another. With `beyondHistory` off every
// link is one of the history's places; on, the links are spread over nine times the history's 200,000
// places whatever the tree's size, so that for every size the export adds a place for eight in nine of
// them and the clear deletes those places again: the two sizes then do the same work per bookmark.
struct TreeShape
{
    int folders = 0;
    bool beyondHistory = false;
    auto operator<=>(const TreeShape &) const = default;
    QString name() const { return QStringLiteral("%1-%2").arg(folders).arg(beyondHistory ? 1 : 0); }
};

TreeShape shapeOf(const benchmark::State &state)
{
    return { static_cast<int>(state.range(0)), state.range(1) != 0 };
}

const BookmarkNode &exportTree(TreeShape shape)
{
    static std::map<TreeShape, BookmarkNode> trees;
    auto [it, made] = trees.try_emplace(shape, makeRootRecord());
    BookmarkNode &root = it->second;
    if (made) {
        for (int f = 0; f < shape.folders; ++f) {
            BookmarkNode *folder = root.appendChild(
                std::make_unique<BookmarkNode>(makeCategoryRecord(QStringLiteral("Folder %1").arg(f))));
            for (int b = 0; b < bookmarksPerFolder; ++b) {
                // 9 and the history's size share no factor: no link comes twice.
                const qint64 k = qint64 { f } * bookmarksPerFolder + b;
                const qint64 spread = qint64 { 9 } * largestTreeFolders / shape.folders;
                const int i = static_cast<int>(shape.beyondHistory ? k * spread : k * 9 % placeCount);
                folder->appendChild(std::make_unique<BookmarkNode>(
                    makeBookmarkRecord(QStringLiteral("Bookmark %1 Caf\u00e9").arg(i), url(i), 1)));
            }
        }
    }
    return root;
}

// Database files made once: history only, and history with the bookmarks of each tree exported.
class Fixtures
{
public:
    static Fixtures &instance()
    {
        static Fixtures fixtures;
        return fixtures;
    }
    QString emptyMenu() const { return m_dir.filePath(QStringLiteral("empty.sqlite")); }
    QString fullMenu(TreeShape shape)
    {
        const QString path = m_dir.filePath(QStringLiteral("full-%1.sqlite").arg(shape.name()));
        if (!QFile::exists(path)) {
            copyOf(emptyMenu(), QFileInfo(path).fileName());
            PlacesDatabase places;
            if (!places.open(path).isEmpty() || !places.write(exportTree(shape), ExportMode::Merge).isEmpty())
                qFatal("the full Bookmarks Menu could not be made");
        }
        return path;
    }
    QString copyOf(const QString &path, const QString &name) const
    {
        const QString target = m_dir.filePath(name);
        QFile::remove(target);
        QFile::copy(path, target);
        return target;
    }

private:
    Fixtures()
    {
        QFile::copy(QStringLiteral(VELLUMITE_TEST_DATA "/places/esr153-places.sqlite"), emptyMenu());
        QFile::setPermissions(emptyMenu(), QFile::ReadOwner | QFile::WriteOwner);
        {
            sqlite::Database db = sqlite::Database::open(emptyMenu(), sqlite::OpenMode::ReadWrite);
            db.execute("DELETE FROM moz_bookmarks WHERE parent = 2");
            db.execute("DELETE FROM moz_places");
            sqlite::Transaction transaction(db);
            sqlite::Statement add = db.prepare("INSERT INTO moz_places (url, rev_host, url_hash, "
                                               "visit_count, guid) VALUES (?1, 'x', ?2, 1, ?3)");
            for (int i = 0; i < placeCount; ++i) {
                const QString link = url(i);
                add.bind(1, link);
                add.bind(2, placesUrlHash(link.toUtf8()));
                add.bind(3, QStringLiteral("g%1").arg(i));
                add.execute();
            }
            transaction.commit();
        }
    }

    QTemporaryDir m_dir;
};

void BM_PlacesImport(benchmark::State &state)
{
    Fixtures &fixtures = Fixtures::instance();
    PlacesDatabase places;
    if (!places.open(fixtures.fullMenu(shapeOf(state))).isEmpty())
        state.SkipWithError("the database did not open");
    for (auto _ : state) {
        BookmarkNode staging;
        if (!places.read(staging, 1).isEmpty())
            state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(staging.childCount());
    }
}
// 20,000 and 200,000 bookmarks whose links lie in the history, and the same two sizes most of whose
// links do not.
void treeShapes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({ "folders", "beyondHistory" });
    benchmark->Args({ 2000, 0 })->Args({ 20000, 0 })->Args({ 2000, 1 })->Args({ 20000, 1 });
}

// The import reads both larger databases alike; one of them is enough.
BENCHMARK(BM_PlacesImport)
    ->ArgNames({ "folders", "beyondHistory" })
    ->Args({ 2000, 0 })
    ->Args({ 20000, 0 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_PlacesExportIntoEmptyMenu(benchmark::State &state)
{
    Fixtures &fixtures = Fixtures::instance();
    const BookmarkNode &tree = exportTree(shapeOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = fixtures.copyOf(fixtures.emptyMenu(), QStringLiteral("export.sqlite"));
        PlacesDatabase places;
        if (!places.open(path).isEmpty())
            state.SkipWithError("the database did not open");
        state.ResumeTiming();
        if (!places.write(tree, ExportMode::Merge).isEmpty())
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_PlacesExportIntoEmptyMenu)->Apply(treeShapes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlacesClear(benchmark::State &state)
{
    Fixtures &fixtures = Fixtures::instance();
    const BookmarkNode nothing(makeRootRecord());
    for (auto _ : state) {
        state.PauseTiming();
        const QString path
            = fixtures.copyOf(fixtures.fullMenu(shapeOf(state)), QStringLiteral("clear.sqlite"));
        PlacesDatabase places;
        if (!places.open(path).isEmpty())
            state.SkipWithError("the database did not open");
        state.ResumeTiming();
        if (!places.write(nothing, ExportMode::Replace).isEmpty())
            state.SkipWithError("clear failed");
    }
}
BENCHMARK(BM_PlacesClear)->Apply(treeShapes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
