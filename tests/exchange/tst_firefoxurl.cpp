/*
 * Tests that links are stored in a Firefox places database in the form Firefox itself gives them.
 * A table in the test data lists, for each link, the URL text, its hash, reversed host, prefix and
 * host that Firefox stored, or an empty URL where Firefox refused the link; each row is checked
 * against firefoxUrl, placesUrlFor and placesUrlHash. A second test exports a tree into a copy of
 * a Firefox database through the store and reads the rows back with SQL, checking escaping, host
 * conversion, case folding, links that are not addresses, and the length limit.
 */
#include "base/sqlite/sqlitedatabase.h"
#include "base/sqlite/sqlitestatement.h"
#include "exchange/core/exchangestores.h"
#include "exchange/core/firefoxurl.h"
#include "exchange/core/placesdatabase.h"
#include "exchange/core/placesurl.h"
#include "main/core/bookmarktree.h"
#include "main/core/browserdetection.h"
#include "tests/common/testfiles.h"
#include "tests/common/treetext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumite;
using namespace vellumite::treetext;
using namespace Qt::StringLiterals;

namespace {

// The fixtures folder comes from a build-time macro.
const QString dataDir = QStringLiteral(VELLUMITE_TEST_DATA "/places/");

// The fixture writes a backslash as "\\", a tab as "\t" and other control characters as "\xhh".
QString unescaped(const QString &field)
{
    // Example: the field a\\b\tc\x01 gives a, backslash, b, tab, c and the character 0x01.
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A lone backslash at the end has nothing after it and is kept as it is.
        if (field[i] != u'\\' || i + 1 == field.size()) {
            out += field[i];
        } else if (field[i + 1] == u't') {
            out += u'\t';
            ++i;
        } else if (field[i + 1] == u'x') {
            // Reads the two hex digits after "\x"; i += 3 and the loop's ++i then move past the
            // whole four-character escape.
            out += QChar(field.mid(i + 2, 2).toUShort(nullptr, 16));
            i += 3;
        } else {
            // Any other escaped character, the backslash included, stands for itself.
            out += field[i + 1];
            ++i;
        }
    }
    return out;
}

// Returns the path of a copy in dir, or an empty string if the copy failed, which callers check
// for.
QString copyFixture(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    if (!QFile::copy(dataDir + name, target))
        return QString();
    // Owner read and write are set on the copy so it can be opened for writing whatever the
    // source's permissions.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// Gets one column of the place a bookmark with this title points to, or "(none)" when no such
// bookmark exists.
QString placeText(sqlite::Database &db, const QByteArray &column, const QString &title)
{
    // column is joined straight into the SQL, so only fixed column names may be passed.
    const QByteArray sql = "SELECT p." + column
        + " FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk "
          "WHERE b.title = ?1";
    sqlite::Statement s = db.prepare(sql);
    s.bind(1, title);
    // Only the first matching row is read.
    return s.step() ? s.textAt(0) : u"(none)"_s;
}

} // namespace

class TestFirefoxUrl : public QObject
{
    Q_OBJECT

private slots:
    // Every link of the fixture was bookmarked by firefox-esr 153 through its own import; the row holds
    // what it stored, or nothing when it refused the link. A link that its parser refuses but its import
    // keeps (an ed2k link) is stored as it stands, without a host.
    void storedAsFirefoxStoresIt_data()
    {
        // Six columns, in the same order as the fields of each line.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("url");
        QTest::addColumn<qint64>("hash");
        QTest::addColumn<QString>("revHost");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("host");
        const QString text
            = QString::fromUtf8(testfiles::readFile(dataDir + u"esr153-url-serialisation.tsv"_s));
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        // A short or missing file fails here rather than running just a few rows.
        QVERIFY(lines.size() > 100);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(u'\t');
            // Every line must have exactly six fields.
            QCOMPARE(fields.size(), 6);
            // Rows are named by line number and the first 40 characters of the link.
            QTest::addRow("%lld %s", static_cast<long long>(i), qPrintable(fields[0].left(40)))
                << unescaped(fields[0]) << unescaped(fields[1]) << fields[2].toLongLong()
                << unescaped(fields[3]) << unescaped(fields[4]) << unescaped(fields[5]);
        }
    }
    // Checks one fixture row against firefoxUrl, or against placesUrlFor and placesUrlHash.
    void storedAsFirefoxStoresIt()
    {
        QFETCH(QString, link);
        QFETCH(QString, url);
        QFETCH(qint64, hash);
        QFETCH(QString, revHost);
        QFETCH(QString, prefix);
        QFETCH(QString, host);
        // An empty URL means Firefox refused the link, so firefoxUrl must give no value; the
        // message shows any value it did give.
        if (url.isEmpty()) {
            const std::optional<QString> ours = firefoxUrl(link);
            QVERIFY2(!ours, qPrintable(ours.value_or(QString())));
            return;
        }
        // The URL and its parts are compared field by field.
        const PlacesUrl ours = placesUrlFor(link);
        QCOMPARE(ours.url, url);
        // The hash is taken over the UTF-8 bytes of the URL as stored.
        QCOMPARE(placesUrlHash(ours.url.toUtf8()), hash);
        QCOMPARE(ours.parts.revHost, revHost);
        QCOMPARE(ours.parts.prefix, prefix);
        QCOMPARE(ours.parts.hostAndPort, host);
    }

    // The export stores Firefox's form, so Firefox finds the page bookmarked; a link that Firefox does
    // not take for an address is kept as it stands; a link longer than Firefox keeps is left out and
    // named, the rest is written.
    void exportStoresFirefoxsForm()
    {
        // Each run works on its own copy of the fixture database.
        QTemporaryDir dir;
        const QString path = copyFixture(dir, u"esr153-places.sqlite"_s);
        QVERIFY(!path.isEmpty());
        // 16 characters of prefix plus FirefoxBookmarkUrlMaxLength − 16 gives a link exactly at
        // the limit; one more character makes "Too long".
        const QString longest = u"data:text/plain,"_s + QString(FirefoxBookmarkUrlMaxLength - 16, u'a');
        BookmarkNode root(makeRootRecord());
        addBookmark(root, u"Arabic"_s, u"https://ar.example/سلام"_s);
        addBookmark(root, u"IDN"_s, u"https://BÜCHER.example/"_s);
        addBookmark(root, u"Upper"_s, u"HTTP://UPPER.EXAMPLE/Path"_s);
        addBookmark(root, u"Space"_s, u"https://space.example/a b"_s);
        addBookmark(root, u"Not an address"_s, u"www.example.com/a b"_s);
        addBookmark(root, u"Too long"_s, longest + u'a');
        addBookmark(root, u"Longest"_s, longest);
        // Spaces are escaped: the link grows past the limit only in Firefox's form.
        addBookmark(root, u"Too long escaped"_s,
                    u"https://x.example/"_s + u" a"_s.repeated(FirefoxBookmarkUrlMaxLength / 4));
        addBookmark(root, u"After"_s, u"https://after.example"_s);

        BrowserPaths paths;
        paths.PathFavFirefox = path;
        const std::unique_ptr<ExchangeStore> store = makeExchangeStore(StoreFormat::PlacesDatabase, paths);
        // Replace writes the whole tree into the copied database.
        const StepResult result = store->write(root, ExportMode::Replace);
        // Links left out make the step Incomplete while the rest is written.
        QCOMPARE(result.outcome, StepResult::Outcome::Incomplete);
        // The message names both links that were left out.
        QVERIFY2(result.text.contains(u"\"Too long\", \"Too long escaped\""_s), qPrintable(result.text));
        // The message includes the figure 65536.
        QVERIFY(result.text.contains(u"65536"_s));

        sqlite::Database db = sqlite::Database::openForeign(path, sqlite::OpenMode::ReadOnly);
        QCOMPARE(placeText(db, "url", u"Arabic"_s), u"https://ar.example/%D8%B3%D9%84%D8%A7%D9%85"_s);
        // The host is stored in its ASCII form.
        QCOMPARE(placeText(db, "url", u"IDN"_s), u"https://xn--bcher-kva.example/"_s);
        // rev_host is the stored host reversed, with a trailing full stop.
        QCOMPARE(placeText(db, "rev_host", u"IDN"_s), u"elpmaxe.avk-rehcb--nx."_s);
        // Scheme and host are lower-cased; the path keeps its case.
        QCOMPARE(placeText(db, "url", u"Upper"_s), u"http://upper.example/Path"_s);
        // url_hash matches placesUrlHash of the stored form, not of the link as given.
        QCOMPARE(placeText(db, "url_hash", u"Upper"_s),
                 QString::number(placesUrlHash("http://upper.example/Path")));
        QCOMPARE(placeText(db, "url", u"Space"_s), u"https://space.example/a%20b"_s);
        // A link Firefox does not take for an address is stored as given, with its space kept raw.
        QCOMPARE(placeText(db, "url", u"Not an address"_s), u"www.example.com/a b"_s);
        // No bookmark row exists for either link that was left out.
        QCOMPARE(placeText(db, "url", u"Too long"_s), u"(none)"_s);
        QCOMPARE(placeText(db, "url", u"Too long escaped"_s), u"(none)"_s);
        // A link exactly at the limit is stored.
        QCOMPARE(placeText(db, "url", u"Longest"_s), longest);
        // A trailing slash is added to the bare host, and the bookmark after the ones left out is
        // still written.
        QCOMPARE(placeText(db, "url", u"After"_s), u"https://after.example/"_s);
        // The origin row for the IDN page holds its prefix and ASCII host.
        sqlite::Statement origin
            = db.prepare("SELECT o.prefix || o.host FROM moz_places p JOIN moz_origins o "
                         "ON o.id = p.origin_id WHERE p.url = 'https://xn--bcher-kva.example/'");
        QVERIFY(origin.step());
        QCOMPARE(origin.textAt(0), u"https://xn--bcher-kva.example"_s);
    }
};

// Runs the tests with no GUI.
QTEST_GUILESS_MAIN(TestFirefoxUrl)
#include "tst_firefoxurl.moc"
