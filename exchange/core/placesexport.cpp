/*
 * Writes a bookmark tree into a Firefox places database, one PlacesExporter per call of
 * exportPlaces. The constructor asks the schema which columns exist and prepares its insert and
 * lookup statements to match. exportChildren then walks the tree depth first: a category joins a
 * folder of the same name or creates one, and a bookmark is skipped when its folder already holds
 * that name. finish then writes the reference counts the walk collected and marks the folders that
 * changed. Folder contents are read from the in-memory rows once per folder and updated as rows go
 * in, and places and origins are cached, so each is found or inserted only once per run.
 */
#include "exchange/core/placesexport.h"

#include "base/sqlite/sqlitedatabase.h"
#include "base/sqlite/sqlitestatement.h"
#include "exchange/core/firefoxurl.h"
#include "exchange/core/placesguid.h"
#include "exchange/core/placesrows.h"
#include "exchange/core/placesschema.h"
#include "exchange/core/placestouch.h"
#include "exchange/core/placesurl.h"
#include "main/core/bookmarktree.h"

#include <QByteArrayList>
#include <QHash>
#include <QSet>
#include <limits>
#include <map>
#include <optional>

namespace vellumite {

namespace {

// Table names used when asking the schema about columns; the SQL text below writes them out
// itself.
const QString Bookmarks = QStringLiteral("moz_bookmarks");
const QString Places = QStringLiteral("moz_places");
const QString Origins = QStringLiteral("moz_origins");

// Names are matched without regard to letter case, as Firefox's own folders differ from ours in case.
QString nameKey(const QString &name)
{
    return name.toCaseFolded();
}

// An INSERT whose column list follows the schema; values are bound in the order the columns were added.
class Insert
{
public:
    void add(const char *column) { m_columns << column; }
    int count() const { return static_cast<int>(m_columns.size()); }
    // Markers are numbered, so a value is bound by its position in the add order. For example, url
    // and guid give "INSERT INTO moz_places (url, guid) VALUES (?1, ?2)".
    QByteArray sql(const char *table) const
    {
        QByteArrayList markers;
        for (int i = 1; i <= count(); ++i)
            markers << '?' + QByteArray::number(i);
        return QByteArray("INSERT INTO ") + table + " (" + m_columns.join(", ") + ") VALUES ("
            + markers.join(", ") + ')';
    }

private:
    QByteArrayList m_columns;
};

// What a folder of the database holds, as far as the export compares it: the first row of each name,
// and where a new row goes.
struct FolderContent
{
    // The case-folded name of a folder, mapped to the id of the first folder row with that name.
    QHash<QString, qint64> folders;
    // The case-folded titles of the bookmarks already in the folder; a title here stops another
    // bookmark of that name.
    QSet<QString> bookmarks;
    // One past the highest position in the folder; each inserted row takes it and moves it on.
    qint64 nextPosition = 0;
    // Set only for a folder read from the rows, not for a folder created in this run.
    bool existed = false;
    // Set once any row is inserted into the folder; finish touches only folders that both existed
    // and received.
    bool received = false;
};

// The prepared statements and caches of one export. Its calls must come in the order constructor,
// exportChildren, finish, because finish writes what the walk collected.
class PlacesExporter
{
public:
    PlacesExporter(sqlite::Database &database, const PlacesSchema &schema, const PlacesRows &rows, qint64 now,
                   QRandomGenerator &random)
        : m_database(database)
        , m_schema(schema)
        , m_rows(rows)
        , m_now(now)
        , m_random(random)
    {
        prepareBookmarkInsert();
        preparePlaceInsert();
        // Both forms use ?2 for the url, so placeFor binds them the same way. With url_hash, rows
        // whose hash is 0 also match, and a row with the exact hash ranks first; the lowest id
        // breaks a tie.
        m_findPlace
            = m_database.prepare(m_schema.has(Places, QStringLiteral("url_hash"))
                                     ? "SELECT id FROM moz_places WHERE url_hash IN (?1, 0) AND url = ?2 "
                                       "ORDER BY url_hash DESC, id LIMIT 1"
                                     : "SELECT id FROM moz_places WHERE url = ?2 ORDER BY id LIMIT 1");
    }

    void exportChildren(const BookmarkNode &node, qint64 folder)
    {
        for (int row = 0; row < node.childCount(); ++row) {
            const TBookmark &record = node.child(row)->record;
            // Fetched again for each child, because the recursive call below adds to m_contents,
            // and an insert into the hash may move the entry an earlier reference pointed to.
            FolderContent &content = contentOf(folder);
            if (record.IsCategory) {
                const QString key = nameKey(record.CategoryName);
                // value() gives 0 for a name the folder lacks, which is read as no such folder.
                qint64 id = content.folders.value(key);
                if (!id) {
                    id = insertRow(content, folder, PlacesFolderType, record.CategoryName, std::nullopt);
                    content.folders.insert(key, id);
                    // A created folder starts out empty with existed false, so contentOf never
                    // reads rows for it and finish does not touch it. The insert comes after the
                    // last use of `content`, since it may move that entry.
                    m_contents.insert(id, FolderContent());
                }
                exportChildren(*node.child(row), id);
            } else {
                // An empty address is no bookmark to Firefox; a row without one would break its menu.
                if (record.Link.isEmpty())
                    continue;
                // Duplicates are judged by description alone. "News" and "news" in one folder
                // count as the same, even if their links differ.
                const QString key = nameKey(record.Description);
                if (content.bookmarks.contains(key))
                    continue;
                // Firefox finds a page by its own form of the address; what it does not take for an
                // address is stored as it stands.
                const PlacesUrl url = placesUrlFor(record.Link);
                // The description goes to the returned list, and no place or row is written for
                // it.
                if (url.url.size() > FirefoxBookmarkUrlMaxLength) {
                    m_leftOut << record.Description;
                    continue;
                }
                // Two bookmarks to one address share a single place, and m_addedReferences counts
                // 2 for it.
                const qint64 place = placeFor(url);
                insertRow(content, folder, PlacesBookmarkType, record.Description, place);
                // Recorded after the insert, so a later sibling of the same name in this run is
                // skipped too.
                content.bookmarks.insert(key);
                m_addedReferences[place] += 1;
            }
        }
    }

    const QStringList &leftOut() const { return m_leftOut; }

    // What a current Firefox's own connection adds with each insert: references counted, changed folders
    // marked.
    void finish()
    {
        // Counts are written only where the column exists. Each place gets one UPDATE with the sum
        // of its new bookmarks.
        if (m_schema.has(Places, QStringLiteral("foreign_count"))) {
            QByteArray sql = "UPDATE moz_places SET foreign_count = foreign_count + ?1";
            if (m_schema.has(Places, QStringLiteral("recalc_frecency")))
                sql += ", recalc_frecency = 1";
            sql += " WHERE id = ?2";
            sqlite::Statement count = m_database.prepare(sql);
            for (const auto &[place, added] : m_addedReferences) {
                count.bind(1, added);
                count.bind(2, place);
                count.execute();
            }
        }
        // Only folders that were in the database and got rows are marked; folders created in this
        // run are left out.
        QList<qint64> touched;
        for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it) {
            if (it->existed && it->received)
                touched << it.key();
        }
        touchPlacesFolders(m_database, m_schema, touched, m_now);
    }

private:
    // Built once per folder from the rows as they were before the run, then cached. The returned
    // reference is valid until the next insert into m_contents.
    FolderContent &contentOf(qint64 folder)
    {
        auto it = m_contents.find(folder);
        if (it != m_contents.end())
            return *it;
        FolderContent content;
        content.existed = true;
        qint64 lastPosition = -1;
        for (const qsizetype index : m_rows.childrenOf(folder)) {
            const PlacesRow &row = m_rows.row(index);
            const QString key = nameKey(QString::fromUtf8(row.title));
            // The first folder row of a name wins, which matches how exportChildren joins a
            // category to an existing folder.
            if (row.type == PlacesFolderType && !content.folders.contains(key))
                content.folders.insert(key, row.id);
            else if (row.type == PlacesBookmarkType)
                content.bookmarks.insert(key);
            // A position equal to the largest qint64 is not counted. Positions 0, 1 and 4 give 5;
            // an empty folder gives -1 + 1 = 0.
            if (row.position != std::numeric_limits<qint64>::max())
                lastPosition = std::max(lastPosition, row.position);
        }
        content.nextPosition = lastPosition + 1;
        return *m_contents.insert(folder, content);
    }

    void prepareBookmarkInsert()
    {
        Insert insert;
        // The column order here must match the bind order in insertRow: type, fk, parent,
        // position, title, then the optional groups.
        for (const char *column : { "type", "fk", "parent", "position", "title" })
            insert.add(column);
        // The dates are added only as a pair, and insertRow binds them the same way.
        m_bookmarkHasDates = m_schema.has(Bookmarks, QStringLiteral("dateAdded"))
            && m_schema.has(Bookmarks, QStringLiteral("lastModified"));
        if (m_bookmarkHasDates) {
            insert.add("dateAdded");
            insert.add("lastModified");
        }
        m_bookmarkHasGuid = m_schema.has(Bookmarks, QStringLiteral("guid"));
        if (m_bookmarkHasGuid) {
            insert.add("guid");
            // Prepared only when there is a guid column; newGuid uses it to reject a guid that is
            // already taken.
            m_bookmarkGuidTaken = m_database.prepare("SELECT 1 FROM moz_bookmarks WHERE guid = ?1");
        }
        // As Firefox leaves a bookmark that came from elsewhere: not known to Sync yet, one change.
        m_bookmarkHasSync = m_schema.has(Bookmarks, QStringLiteral("syncStatus"))
            && m_schema.has(Bookmarks, QStringLiteral("syncChangeCounter"));
        if (m_bookmarkHasSync) {
            insert.add("syncStatus");
            insert.add("syncChangeCounter");
        }
        m_insertBookmark = m_database.prepare(insert.sql("moz_bookmarks"));
    }

    qint64 insertRow(FolderContent &content, qint64 parent, qint32 type, const QString &title,
                     std::optional<qint64> place)
    {
        // Binds by a running index in the column order prepareBookmarkInsert set; a folder binds
        // NULL for fk.
        sqlite::Statement &insert = *m_insertBookmark;
        int index = 1;
        insert.bind(index++, static_cast<qint64>(type));
        if (place)
            insert.bind(index++, *place);
        else
            insert.bindNull(index++);
        insert.bind(index++, parent);
        // The post-increment hands out consecutive positions, so rows keep the order of the tree.
        insert.bind(index++, content.nextPosition++);
        insert.bind(index++, title);
        if (m_bookmarkHasDates) {
            insert.bind(index++, m_now);
            insert.bind(index++, m_now);
        }
        if (m_bookmarkHasGuid)
            insert.bindText(index++, newGuid(*m_bookmarkGuidTaken));
        if (m_bookmarkHasSync) {
            insert.bind(index++, qint64 { 0 });
            insert.bind(index++, qint64 { 1 });
        }
        insert.execute();
        content.received = true;
        // The new row's id; for a folder, exportChildren uses it as the parent of the folder's
        // children.
        return m_database.lastInsertRowId();
    }

    void preparePlaceInsert()
    {
        Insert insert;
        insert.add("url");
        // Adds the column when the schema has it and returns whether it did, so each flag and the
        // column list stay in step.
        auto optional = [this, &insert](const char *column) {
            const bool present = m_schema.has(Places, QString::fromLatin1(column));
            if (present)
                insert.add(column);
            return present;
        };
        m_placeHasRevHost = optional("rev_host");
        m_placeHasGuid = optional("guid");
        m_placeHasUrlHash = optional("url_hash");
        // An origin is written only when every origin column it needs exists; otherwise origin_id
        // is left out entirely.
        m_placeHasOrigin = m_schema.has(Places, QStringLiteral("origin_id"))
            && m_schema.has(Origins, QStringLiteral("prefix"))
            && m_schema.has(Origins, QStringLiteral("host"))
            && m_schema.has(Origins, QStringLiteral("frecency"));
        if (m_placeHasOrigin)
            insert.add("origin_id");
        // Counts how many of the recalculation columns were added; insertPlace binds a 1 for each
        // of them.
        m_placeRecalcColumns = 0;
        for (const char *column : { "recalc_frecency", "recalc_alt_frecency" }) {
            if (optional(column))
                ++m_placeRecalcColumns;
        }
        m_insertPlace = m_database.prepare(insert.sql("moz_places"));
        if (m_placeHasGuid)
            m_placeGuidTaken = m_database.prepare("SELECT 1 FROM moz_places WHERE guid = ?1");
        if (m_placeHasOrigin)
            prepareOrigins();
    }

    void prepareOrigins()
    {
        m_findOrigin = m_database.prepare("SELECT id FROM moz_origins WHERE prefix = ?1 AND host = ?2");
        Insert insert;
        // prefix, host and frecency are bound as ?1 to ?3, and the recalculation columns follow
        // from ?4.
        for (const char *column : { "prefix", "host", "frecency" })
            insert.add(column);
        m_originRecalcColumns = 0;
        for (const char *column : { "recalc_frecency", "recalc_alt_frecency" }) {
            if (m_schema.has(Origins, QString::fromLatin1(column))) {
                insert.add(column);
                ++m_originRecalcColumns;
            }
        }
        m_insertOrigin = m_database.prepare(insert.sql("moz_origins"));
    }

    // The place of exactly this address: an existing one, or a new one.
    qint64 placeFor(const PlacesUrl &link)
    {
        // The cache is keyed by the exact UTF-8 address, so an address differing only in case gets
        // its own place.
        const QByteArray url = link.url.toUtf8();
        if (const auto it = m_placeIds.constFind(url); it != m_placeIds.cend())
            return *it;
        const qint64 hash = placesUrlHash(url);
        m_findPlace->bind(1, hash);
        m_findPlace->bindText(2, url);
        qint64 id = 0;
        if (m_findPlace->step())
            id = m_findPlace->int64At(0);
        // Reset after each lookup so the statement can be bound again for the next address.
        m_findPlace->reset();
        if (!id)
            id = insertPlace(link.parts, url, hash);
        m_placeIds.insert(url, id);
        return id;
    }

    qint64 insertPlace(const PlacesUrlParts &parts, const QByteArray &url, qint64 hash)
    {
        // The origin is found or inserted before the place insert, so that lastInsertRowId below
        // returns the place's id, not the origin's.
        const std::optional<qint64> origin
            = m_placeHasOrigin ? std::optional(originFor(parts)) : std::nullopt;
        sqlite::Statement &insert = *m_insertPlace;
        int index = 1;
        insert.bindText(index++, url);
        if (m_placeHasRevHost)
            insert.bind(index++, parts.revHost);
        if (m_placeHasGuid)
            insert.bindText(index++, newGuid(*m_placeGuidTaken));
        if (m_placeHasUrlHash)
            insert.bind(index++, hash);
        if (origin)
            insert.bind(index++, *origin);
        // Firefox works out the frecency of a marked place itself.
        for (int i = 0; i < m_placeRecalcColumns; ++i)
            insert.bind(index++, qint64 { 1 });
        insert.execute();
        return m_database.lastInsertRowId();
    }

    qint64 originFor(const PlacesUrlParts &parts)
    {
        const QString key = parts.prefix + u'\n' + parts.hostAndPort;
        if (const auto it = m_originIds.constFind(key); it != m_originIds.cend())
            return *it;
        m_findOrigin->bind(1, parts.prefix);
        m_findOrigin->bind(2, parts.hostAndPort);
        qint64 id = 0;
        if (m_findOrigin->step())
            id = m_findOrigin->int64At(0);
        m_findOrigin->reset();
        if (!id) {
            sqlite::Statement &insert = *m_insertOrigin;
            insert.bind(1, parts.prefix);
            insert.bind(2, parts.hostAndPort);
            // With recalculation columns, -1 asks Firefox to work the frecency out, as its own rows show.
            insert.bind(3, qint64 { m_originRecalcColumns > 0 ? -1 : 0 });
            for (int i = 0; i < m_originRecalcColumns; ++i)
                insert.bind(4 + i, qint64 { 1 });
            insert.execute();
            id = m_database.lastInsertRowId();
        }
        m_originIds.insert(key, id);
        return id;
    }

    QByteArray newGuid(sqlite::Statement &taken)
    {
        // Draws guids until the lookup finds no row with that guid; each try costs one query.
        for (;;) {
            QByteArray guid = makePlacesGuid(m_random);
            taken.bindText(1, guid);
            const bool exists = taken.step();
            taken.reset();
            if (!exists)
                return guid;
        }
    }

    sqlite::Database &m_database;
    const PlacesSchema &m_schema;
    const PlacesRows &m_rows;
    const qint64 m_now;
    QRandomGenerator &m_random;

    // Per folder id: its contents, as read by contentOf or created by exportChildren.
    QHash<qint64, FolderContent> m_contents;
    // Address bytes mapped to place id, for addresses already found or inserted in this run.
    QHash<QByteArray, qint64> m_placeIds;
    QHash<QString, qint64> m_originIds;
    // By id, so that the counts are written in the order of the table.
    std::map<qint64, qint64> m_addedReferences;
    QStringList m_leftOut;

    bool m_bookmarkHasDates = false;
    bool m_bookmarkHasGuid = false;
    bool m_bookmarkHasSync = false;
    bool m_placeHasRevHost = false;
    bool m_placeHasGuid = false;
    bool m_placeHasUrlHash = false;
    bool m_placeHasOrigin = false;
    int m_placeRecalcColumns = 0;
    int m_originRecalcColumns = 0;
    // Always set by the constructor; the guid, origin and place-guid statements stay empty when
    // their columns are missing.
    std::optional<sqlite::Statement> m_insertBookmark;
    std::optional<sqlite::Statement> m_bookmarkGuidTaken;
    std::optional<sqlite::Statement> m_insertPlace;
    std::optional<sqlite::Statement> m_placeGuidTaken;
    std::optional<sqlite::Statement> m_findPlace;
    std::optional<sqlite::Statement> m_findOrigin;
    std::optional<sqlite::Statement> m_insertOrigin;
};

} // namespace

QStringList exportPlaces(sqlite::Database &database, const PlacesSchema &schema, const PlacesRows &rows,
                         const BookmarkNode &node, qint64 folder, qint64 now, QRandomGenerator &random)
{
    // Runs the whole export: construct, walk from `folder`, then finish, and return the left-out
    // descriptions.
    PlacesExporter exporter(database, schema, rows, now, random);
    exporter.exportChildren(node, folder);
    exporter.finish();
    return exporter.leftOut();
}

} // namespace vellumite
