/*
 * Tests the page capture, which turns the window in front into a CapturedPage of title and link.
 * Several layers are covered: how a browser's reply is trimmed under a TitleRule, which window
 * classes recogniseBrowser maps to a browser family, and how pageFromWindowName splits a Firefox
 * window name into title, whether it may be cut and whether the window is private.
 * captureForegroundPage is tested two ways. With MozillaPageQuery, it reads a temporary profile
 * whose session store and places history RunningProfile writes; that profile is held by this
 * process, and the window's process id is this process's own. With FakeBrowserPageQuery, a set
 * reply is returned and the requests it receives are recorded.
 */
#include "base/sqlite/sqlitetransaction.h"
#include "main/core/pagecapture.h"
#include "platform/fakes/fakedesktopwindows.h"
#include "platform/linux/mozillapagequery.h"
#include "tests/common/mozillaprofile.h"
#include "tests/common/testfiles.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace vellumite;
using namespace Qt::StringLiterals;

// These declarations let QTest::addColumn and QFETCH carry the project's types in data tables.
Q_DECLARE_METATYPE(vellumite::TitleRule)

namespace vellumite {
// What QCOMPARE shows of a capture that differs.
char *toString(const CapturedPage &page)
{
    // Found by argument-dependent lookup when a QCOMPARE of two CapturedPage values fails; the
    // message shows the title's length so that cut titles of similar text can be told apart.
    return QTest::toString(u"link \"%1\", title of %2 characters \"%3\""_s.arg(page.link)
                               .arg(page.title.size())
                               .arg(page.title));
}
} // namespace vellumite
Q_DECLARE_METATYPE(vellumite::TitleForm)
Q_DECLARE_METATYPE(vellumite::WindowPlace)
Q_DECLARE_METATYPE(vellumite::CapturedPage)

namespace {

// A visit of the history, `atMs` after the browser started.
struct Visit
{
    QString url;
    QString title;
    // Offset from the profile's recorded start time, so each row's times stay relative.
    qint64 atMs = 0;
};

// The session store: its windows, collected `atMs` after the browser started (never written: none).
struct Store
{
    QList<SessionWindow> windows;
    // A negative value means RunningProfile::write writes no session store file at all, which is
    // the default of Store {}.
    qint64 atMs = -1;
};

} // namespace

// Declared after the structs are defined; the data tables pass whole lists of visits and stores.
Q_DECLARE_METATYPE(QList<Visit>)
Q_DECLARE_METATYPE(Store)

namespace {

// A title of 309 characters; Firefox names its window with the first 256.
// The title of the long page Firefox was tried with: 300 characters, whose first 256 end in a blank.
const QString BlankCutTitle = []() -> QString {
    // "Long title" is 10 characters and each " wNNN" adds 5, giving 10 + 58 × 5 = 300 characters;
    // the first 256 are 10 + 49 × 5 = 255 characters plus the blank that opens group 49.
    QString title = u"Long title"_s;
    for (int i = 0; i < 58; ++i)
        title += u" w%1"_s.arg(i, 3, 10, QChar(u'0'));
    return title;
}();

const QString LongTitle = []() -> QString {
    // Groups " wordNNN" of 8 characters are added until the length reaches 309 (4 + 39 × 8 = 316);
    // left(308) plus "." gives 309. The first 256 characters end inside " word031" at "wor", not
    // in a blank.
    QString title = u"Long"_s;
    for (int i = 0; title.size() < 309; ++i)
        title += u" word%1"_s.arg(i, 3, 10, QChar(u'0'));
    return title.left(308) + u"."_s;
}();

// A running Firefox's profile as the capture finds it: this process holds it, as the browser does.
class RunningProfile
{
public:
    // m_folder is built from m_root, which works only because m_root is declared, and so
    // constructed, before m_folder.
    RunningProfile()
        : m_folder(m_root.filePath(u"abcd.default-esr"_s))
    {
        // The start time that every visit and store time is offset from.
        m_startedAtMs = QDateTime::currentMSecsSinceEpoch();
        m_places = mozillaprofile::makePlacesDatabase(m_folder.path());
    }

    bool write(const Store &store, const QList<Visit> &visits)
    {
        // Returns false before the database is opened if the store cannot be written; with atMs
        // negative no store file is written and only the history is filled.
        if (store.atMs >= 0
            && !testfiles::writeFile(m_folder.filePath(u"sessionstore-backups/recovery.jsonlz4"_s),
                                     mozillaprofile::sessionStore(store.windows, m_startedAtMs + store.atMs)))
            return false;
        sqlite::Database db = sqlite::Database::open(m_places, sqlite::OpenMode::ReadWrite);
        // All visits of a row go into one transaction, committed before write reports success.
        sqlite::Transaction transaction(db);
        for (const Visit &visit : visits)
            mozillaprofile::addVisit(db, visit.url, visit.title, m_startedAtMs + visit.atMs);
        transaction.commit();
        return true;
    }

    // A store that firefox-esr wrote, with the browser's start dated back before it, and `visits` made
    // `atMs` after the store was collected.
    bool writeRecorded(const QString &name, const QList<Visit> &visits)
    {
        // The recorded data is read first so that its own collection time can be used: the
        // profile's start is set ten minutes (600 000 ms) earlier, and visits are dated from the
        // collection time instead of the start.
        const QByteArray data = mozillaprofile::recordedSessionStore(name);
        MozillaSessionStoreReader reader;
        if (!reader.readData(data))
            return false;
        const qint64 collectedAt = reader.collectedAtMs();
        if (!testfiles::writeFile(m_folder.filePath(u"sessionstore-backups/recovery.jsonlz4"_s), data)
            || !m_folder.setStartedAt(collectedAt - 600'000))
            return false;
        sqlite::Database db = sqlite::Database::open(m_places, sqlite::OpenMode::ReadWrite);
        for (const Visit &visit : visits)
            mozillaprofile::addVisit(db, visit.url, visit.title, collectedAt + visit.atMs);
        return true;
    }

private:
    QTemporaryDir m_root;
    mozillaprofile::HeldProfile m_folder;
    QString m_places;
    qint64 m_startedAtMs = 0;
};

// Builds a session window of one page, with its place and whether the store had it in front.
SessionWindow shown(const QString &url, const QString &title, WindowPlace place, bool inFront = false)
{
    return { { url, title }, place, inFront };
}

} // namespace

class TestPageCapture : public QObject
{
    Q_OBJECT

private slots:
    void replyRules_data()
    {
        QTest::addColumn<TitleRule>("rule");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("trimmed, link kept with its spaces")
            << TitleRule::Trimmed << u" http://e/ "_s << u"  Example page \t"_s << u"Example page"_s;
        QTest::newRow("Opera brackets") << TitleRule::InsideBrackets << u"http://e/"_s
                                        << u"Opera - [Example page]"_s << u"Example page"_s;
        // Without a "[", the rule keeps the text before the "]".
        QTest::newRow("Opera without [ keeps text before ]")
            << TitleRule::InsideBrackets << u"http://e/"_s << u"Example page] x"_s << u"Example page"_s;
        // An opening "[" without a closing "]" gives no title at all.
        QTest::newRow("Opera without ]")
            << TitleRule::InsideBrackets << u"http://e/"_s << u"Opera - [Ex"_s << QString();
        QTest::newRow("Opera trimmed inside")
            << TitleRule::InsideBrackets << u"x"_s << u"[ a b ]"_s << u"a b"_s;
        QTest::newRow("single field: empty title")
            << TitleRule::Trimmed << u"http://e/"_s << QString() << QString();
        QTest::newRow("empty reply") << TitleRule::Trimmed << QString() << QString() << QString();
    }
    void replyRules()
    {
        QFETCH(TitleRule, rule);
        QFETCH(QString, address);
        QFETCH(QString, title);
        QFETCH(QString, expectedTitle);
        const CapturedPage page = applyReplyRules(rule, { address, title });
        QCOMPARE(page.title, expectedTitle);
        // The link is passed through untouched, surrounding spaces included, whatever the rule
        // does to the title.
        QCOMPARE(page.link, address);
    }

    void recognition_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("service");
        QTest::newRow("Debian's Firefox") << u"firefox-esr"_s << u"Firefox"_s;
        QTest::newRow("Firefox") << u"Firefox"_s << u"Firefox"_s;
        QTest::newRow("SeaMonkey") << u"SeaMonkey"_s << u"Firefox"_s;
        QTest::newRow("Opera") << u"Opera"_s << u"Opera"_s;
        QTest::newRow("case-sensitive") << u"FIREFOX"_s << QString();
        QTest::newRow("terminal") << u"XTerm"_s << QString();
        QTest::newRow("this program") << u"PortableVellumite"_s << QString();
        // A class that names both families maps to Firefox, as does SeaMonkey; the match is
        // case-sensitive, so "FIREFOX" is not recognised.
        QTest::newRow("two families: the later wins") << u"opera-firefox"_s << u"Firefox"_s;
    }
    void recognition()
    {
        QFETCH(QString, className);
        QFETCH(QString, service);
        const BrowserRecognition *family = recogniseBrowser(className);
        // A null result stands for an unrecognised window and is compared as an empty service
        // name.
        QCOMPARE(family ? family->service.toString() : QString(), service);
    }

    void namedPages_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<TitleForm>("form");
        QTest::addColumn<bool>("privateWindow");
        constexpr TitleForm whole = TitleForm::Whole;
        QTest::newRow("Firefox") << u"Example page \u2014 Mozilla Firefox"_s << u"Example page"_s << whole
                                 << false;
        QTest::newRow("older dash") << u"Example page - Mozilla Firefox"_s << u"Example page"_s << whole
                                    << false;
        QTest::newRow("private") << u"Query Page \u2014 Mozilla Firefox Private Browsing"_s << u"Query Page"_s
                                 << whole << true;
        QTest::newRow("private, older dash")
            << u"Query Page - Mozilla Firefox Private Browsing"_s << u"Query Page"_s << whole << true;
        QTest::newRow("the brand alone: an untitled page")
            << u"Mozilla Firefox"_s << QString() << whole << false;
        QTest::newRow("the private brand alone")
            << u"Mozilla Firefox Private Browsing"_s << QString() << whole << true;
        QTest::newRow("a page titled with the brand")
            << u"Mozilla Firefox \u2014 Mozilla Firefox"_s << u"Mozilla Firefox"_s << whole << false;
        // A title that reaches the 256 characters Firefox keeps may have been cut, so it is marked
        // as only the start of the page's title.
        QTest::newRow("256 characters: maybe cut") << LongTitle.left(256) + u" \u2014 Mozilla Firefox"_s
                                                   << LongTitle.left(256) << TitleForm::Start << false;
        // The part before the dash is 255 characters and a blank; it is trimmed to 255 but still
        // counts as maybe cut.
        QTest::newRow("cut after a blank: trimmed, still maybe cut")
            << LongTitle.left(255) + u"  \u2014 Mozilla Firefox"_s << LongTitle.left(255) << TitleForm::Start
            << false;
        // Firefox drops the blank its cut ends in: BlankCutTitle names its window with 255 characters.
        const QString blankCut = BlankCutTitle.left(256).trimmed();
        QTest::newRow("255 characters: a cut whose blank Firefox dropped")
            << blankCut + u" \u2014 Mozilla Firefox"_s << blankCut << TitleForm::Start << false;
        // Together with the row above, this puts the bound between 254 and 255 characters: 255 is
        // taken as maybe cut, 254 as whole.
        QTest::newRow("254 characters: whole")
            << LongTitle.left(254) + u" \u2014 Mozilla Firefox"_s << LongTitle.left(254) << whole << false;
        // A cut through a pair of surrogates: the window name ends in a replacement character.
        QTest::newRow("cut through a character outside the BMP: its half left out")
            << QString(255, u'a') + QChar::ReplacementCharacter + u" \u2014 Mozilla Firefox"_s
            << QString(255, u'a') << TitleForm::Start << false;
        // A replacement character is dropped only when it ends a title at the cut length; earlier
        // in a title it is part of the text.
        QTest::newRow("a replacement character short of the limit stays")
            << u"Broken \ufffd"_s + u" \u2014 Mozilla Firefox"_s << u"Broken \ufffd"_s << whole << false;
        // SeaMonkey's " - SeaMonkey" ending is split off through the same family that firefox-esr
        // is recognised as.
        QTest::newRow("SeaMonkey") << u"News - SeaMonkey"_s << u"News"_s << whole << false;
    }
    void namedPages()
    {
        QFETCH(QString, windowName);
        QFETCH(QString, title);
        QFETCH(TitleForm, form);
        QFETCH(bool, privateWindow);
        // Every row is parsed with the family found for firefox-esr.
        const BrowserRecognition *firefox = recogniseBrowser(u"firefox-esr"_s);
        QVERIFY(firefox);
        QCOMPARE(pageFromWindowName(windowName, *firefox), (NamedPage { title, form, privateWindow }));
    }

    // The page the capture gives for a Firefox window in front, from a profile's session store and
    // history as the browser leaves them, in the cases where the two disagree or the window's name
    // holds no plain title.
    void pageOfTheFirefoxWindowInFront_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<WindowPlace>("place");
        QTest::addColumn<Store>("store");
        QTest::addColumn<QList<Visit>>("visits");
        QTest::addColumn<CapturedPage>("expected");
        // The screen place of a maximized window differs from the rectangle the store records for
        // it, so the two places do not match by rectangle.
        const WindowPlace maximized { WindowPlace::Size::Maximized, QRect(0, 0, 1280, 1024) };
        const WindowPlace storedMaximized { WindowPlace::Size::Maximized, QRect(4, 4, 1152, 921) };
        const WindowPlace left { WindowPlace::Size::Normal, QRect(0, 0, 620, 900) };
        const WindowPlace right { WindowPlace::Size::Normal, QRect(640, 0, 620, 900) };
        const QString beta = u"http://127.0.0.1:8000/beta.html"_s;
        const QString same1 = u"http://127.0.0.1:8000/same1.html"_s;
        const QString same2 = u"http://127.0.0.1:8000/same2.html"_s;
        const QString twin = u"Twin Title"_s;
        const QString twinWindow = u"Twin Title \u2014 Mozilla Firefox"_s;
        const QList<Visit> twinVisits { { same1, twin, 1'000 }, { same2, twin, 2'000 } };

        // Both stored windows are maximized and have the same title, so the store's front flag
        // picks same2.
        QTest::newRow("two maximized windows of one title: the one the store had in front")
            << twinWindow << maximized
            << Store { { shown(same1, twin, storedMaximized), shown(same2, twin, storedMaximized, true) },
                       5'000 }
            << twinVisits << CapturedPage { twin, same2 };
        // The window in front is at the left place, which only same1 has in the store, so same1
        // wins even though the store marks same2 as in front.
        QTest::newRow("two windows of one title: the one at the front window's place")
            << twinWindow << left
            << Store { { shown(same1, twin, left), shown(same2, twin, right, true) }, 5'000 } << twinVisits
            << CapturedPage { twin, same1 };

        const QList<Visit> backVisits { { beta, u"Beta Page"_s, 1'000 },
                                        { same1, twin, 3'000 },
                                        { same2, twin, 5'000 } };
        // The store was collected at 17 s, after the visit of same2 at 5 s, so its page in front,
        // same1, is taken as current.
        QTest::newRow("back to a page of one title: the store written after it")
            << twinWindow << maximized << Store { { shown(same1, twin, storedMaximized, true) }, 17'000 }
            << backVisits << CapturedPage { twin, same1 };
        // Here the store was collected at 4 s, before the history's visit of same2 at 5 s, so the
        // newer visit gives the link.
        QTest::newRow("a page of one title opened after the store was written")
            << twinWindow << maximized << Store { { shown(same1, twin, storedMaximized, true) }, 4'000 }
            << backVisits << CapturedPage { twin, same2 };

        const QString query = u"http://127.0.0.1:8000/q.html?a=1&b=%20x#frag"_s;
        const Store queryStore { { shown(query, u"Query Page"_s, storedMaximized, true) }, 5'000 };
        const QList<Visit> queryVisits { { query, u"Query Page"_s, 1'000 } };
        // A private window's name gives the title only; no link is taken from the store or
        // history.
        QTest::newRow("private window: its title alone")
            << u"Query Page \u2014 Mozilla Firefox Private Browsing"_s << maximized << queryStore
            << queryVisits << CapturedPage { u"Query Page"_s, QString() };
        // The same title in a normal window gets the stored link with its query and fragment
        // unchanged.
        QTest::newRow("normal window of that title")
            << u"Query Page \u2014 Mozilla Firefox"_s << maximized << queryStore << queryVisits
            << CapturedPage { u"Query Page"_s, query };

        const QString longPage = u"http://127.0.0.1:8000/long.html"_s;
        const QString cutWindow = LongTitle.left(256) + u" \u2014 Mozilla Firefox"_s;
        // Store {} writes no session store, so the cut name is matched against the history, and
        // the history's whole title is returned.
        QTest::newRow("cut title: the history's page, whole")
            << cutWindow << maximized << Store {} << QList<Visit> { { longPage, LongTitle, 1'000 } }
            << CapturedPage { LongTitle, longPage };
        QTest::newRow("cut title: the store's page, whole")
            << cutWindow << maximized
            << Store { { shown(longPage, LongTitle, storedMaximized, true) }, 5'000 } << QList<Visit> {}
            << CapturedPage { LongTitle, longPage };

        // The window name holds 255 characters because Firefox dropped the blank its cut ended in;
        // the whole title is still recovered from the history.
        QTest::newRow("title cut at a blank: the history's page, whole")
            << BlankCutTitle.left(255) + u" \u2014 Mozilla Firefox"_s << maximized << Store {}
            << QList<Visit> { { longPage, BlankCutTitle, 1'000 } }
            << CapturedPage { BlankCutTitle, longPage };

        const QString untitled = u"http://127.0.0.1:8000/untitled.html"_s;
        const QList<Visit> untitledVisit { { untitled, QString(), 1'000 } };
        // An untitled page appears in the store with its address as its title; the capture returns
        // an empty title and the store's address.
        QTest::newRow("untitled page: no title, the store's address")
            << u"Mozilla Firefox"_s << maximized
            << Store { { shown(untitled, untitled, storedMaximized, true) }, 5'000 } << untitledVisit
            << CapturedPage { QString(), untitled };
        // The store was collected at 0.5 s, before the untitled visit at 1 s, and holds another
        // page, so no page is returned.
        QTest::newRow("untitled page the store does not hold yet: nothing")
            << u"Mozilla Firefox"_s << maximized
            << Store { { shown(beta, u"Beta Page"_s, storedMaximized, true) }, 500 } << untitledVisit
            << CapturedPage {};
        // The New Tab page in front at the left place gives nothing, even though the store's other
        // window holds an untitled page.
        QTest::newRow("New Tab page: nothing")
            << u"Mozilla Firefox"_s << left
            << Store { { shown(u"about:newtab"_s, u"about:newtab"_s, left, true),
                         shown(untitled, untitled, right) },
                       5'000 }
            << untitledVisit << CapturedPage {};
    }
    void pageOfTheFirefoxWindowInFront()
    {
        QFETCH(QString, windowName);
        QFETCH(WindowPlace, place);
        QFETCH(Store, store);
        QFETCH(QList<Visit>, visits);
        QFETCH(CapturedPage, expected);
        // A fresh profile for each row, so no row sees another row's store or visits.
        RunningProfile profile;
        QVERIFY(profile.write(store, visits));
        const MozillaPageQuery query;
        // The window's process id is this process, which holds the profile, so the query finds
        // this profile as the browser's.
        const ForegroundWindowInfo window { u"firefox-esr"_s, u"Navigator"_s, windowName, ::getpid(), place };
        QCOMPARE(captureForegroundPage(window, query), expected);
    }

    // Stores that firefox-esr wrote after a switch of tabs between two pages of one title, against the
    // history's newest visit of that title made since in another tab.
    void pageOfARecordedStore_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QList<Visit>>("visits");
        QTest::addColumn<CapturedPage>("expected");
        const QString page = u"http://127.0.0.1:8741/%1"_s;
        const QString same = u"Same Title \u2014 Mozilla Firefox"_s;
        // The history's visit of the same title at 5 s after collection, in another tab, does not
        // displace the store's page.
        QTest::newRow("window behind switched to its first tab: 0")
            << u"tab-switch-in-window-behind"_s << same
            << QList<Visit> { { page.arg(u"same1.html?tab2"), u"Same Title"_s, 5'000 } }
            << CapturedPage { u"Same Title"_s, page.arg(u"same2.html") };
        QTest::newRow("window in front on its second tab")
            << u"front-window-second-tab"_s << same
            << QList<Visit> { { page.arg(u"same2.html"), u"Same Title"_s, 5'000 } }
            << CapturedPage { u"Same Title"_s, page.arg(u"same1.html?tab2") };
        QTest::newRow("window behind switched from its third tab to its second: 1")
            << u"tab-switch-counted-from-zero"_s << same
            << QList<Visit> { { page.arg(u"same2.html?tab3"), u"Same Title"_s, 5'000 } }
            << CapturedPage { u"Same Title"_s, page.arg(u"same1.html?tab2") };
        QTest::newRow("title cut at a blank: the store's page, whole")
            << u"long-title-cut-at-blank"_s << BlankCutTitle.left(255) + u" \u2014 Mozilla Firefox"_s
            << QList<Visit> {} << CapturedPage { BlankCutTitle, page.arg(u"long.html") };
    }
    void pageOfARecordedStore()
    {
        QFETCH(QString, store);
        QFETCH(QString, windowName);
        QFETCH(QList<Visit>, visits);
        QFETCH(CapturedPage, expected);
        RunningProfile profile;
        QVERIFY(profile.writeRecorded(store, visits));
        const WindowPlace maximized { WindowPlace::Size::Maximized, QRect(0, 0, 1280, 1024) };
        const ForegroundWindowInfo window { u"firefox-esr"_s, u"Navigator"_s, windowName, ::getpid(),
                                            maximized };
        // The query is built once per row as a temporary.
        QCOMPARE(captureForegroundPage(window, MozillaPageQuery()), expected);
    }

    void captureOfTheForegroundWindow()
    {
        // The fake returns whatever reply is set and records each request, so the test can check
        // what was asked.
        FakeBrowserPageQuery query;
        ForegroundWindowInfo firefox {
            u"firefox-esr"_s, u"Navigator"_s, u"Example page \u2014 Mozilla Firefox"_s, 321, {}
        };
        // The browser answers: its address and title.
        query.setReply(WindowInfoReply { u"http://127.0.0.1/"_s, u" Example page "_s });
        // The reply's title is trimmed, and its address becomes the link.
        QCOMPARE(captureForegroundPage(firefox, query),
                 (CapturedPage { u"Example page"_s, u"http://127.0.0.1/"_s }));
        // The request names the family's service, the window's process id and the title parsed
        // from the window name.
        QCOMPARE(query.requests().last().service, u"Firefox"_s);
        QCOMPARE(query.requests().last().processId, qint64(321));
        QCOMPARE(query.requests().last().pageTitle, u"Example page"_s);
        // No answer: the title from the window name, no link.
        query.setReply(std::nullopt);
        // With no reply, the title falls back to the window name and the link stays empty.
        QCOMPARE(captureForegroundPage(firefox, query), (CapturedPage { u"Example page"_s, QString() }));
        // A private window: its title, and the browser is not asked.
        const qsizetype askedBefore = query.requests().size();
        firefox.title = u"Example page \u2014 Mozilla Firefox Private Browsing"_s;
        QCOMPARE(captureForegroundPage(firefox, query), (CapturedPage { u"Example page"_s, QString() }));
        // Asking the browser is skipped for private windows, so the request count is unchanged.
        QCOMPARE(query.requests().size(), askedBefore);
        const ForegroundWindowInfo opera { u"Opera"_s, u"opera"_s, u"News - Opera"_s, 9, {} };
        // The fake still has no reply set, so Opera's title comes from the part of its window name
        // before " - Opera".
        QCOMPARE(captureForegroundPage(opera, query), (CapturedPage { u"News"_s, QString() }));
        // Another program, or none in front: empty fields, and no browser is asked.
        const qsizetype asked = query.requests().size();
        QCOMPARE(
            captureForegroundPage(ForegroundWindowInfo { u"XTerm"_s, u"xterm"_s, u"shell"_s, 1, {} }, query),
            CapturedPage {});
        // A missing window and an unrecognised program both give an empty capture without any
        // request.
        QCOMPARE(captureForegroundPage(std::nullopt, query), CapturedPage {});
        QCOMPARE(query.requests().size(), asked);
    }
};

QTEST_GUILESS_MAIN(TestPageCapture)
#include "tst_pagecapture.moc"
