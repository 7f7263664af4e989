#include "platform/linux/curlurltester.h"
#include "tests/common/loopbackhttpserver.h"

#include <QElapsedTimer>
#include <QTest>
#include <thread>

using namespace vellumite;
using namespace vellumite::testhttp;

namespace {

Answer route(const Request &request)
{
    const QByteArray &path = request.target;
    if (path == "/ok")
        return Answer::status(200);
    if (path == "/found-nowhere")
        return Answer::status(302);
    if (path == "/moved-to-missing")
        return Answer::redirect(301, "/missing");
    if (path == "/found-to-ok")
        return Answer::redirect(302, "/ok");
    if (path == "/forbidden")
        return Answer::status(403);
    if (path == "/loop")
        return Answer::redirect(302, "/loop");
    if (path == "/to-file")
        return Answer::redirect(302, "file:///etc/passwd");
    if (path == "/large")
        return { Answer::Kind::EndlessBody, {} };
    if (path == "/stall")
        return { Answer::Kind::Stall, {} };
    if (path == "/late-body")
        return Answer::lateBody(200);
    if (path == "/late-missing")
        return Answer::lateBody(404);
    if (path == "/late-redirect")
        return Answer::lateBody(302, "Location: /ok\r\n");
    if (path == "/interim")
        return { Answer::Kind::Stall,
                 "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" };
    if (path == "/asks-login")
        return request.header("Authorization").isEmpty()
            ? Answer::status(401, "WWW-Authenticate: Basic realm=\"test\"\r\n")
            : Answer::status(200);
    if (path == "/a%20b" || path == "/p?q=%22a%20b%22")
        return Answer::status(200);
    return Answer::status(404);
}

} // namespace

// The HTTP test against a server on the loopback address.
class TestIsUrlAlive : public QObject
{
    Q_OBJECT

private:
    LoopbackHttpServer m_server { route };
    // Short enough that a stall costs the suite a second, not twenty.
    CurlUrlTester m_tester { UrlTestTimeouts { std::chrono::seconds(2), std::chrono::seconds(1) } };
    AbortFlag m_noAbort { false };

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        // The loopback server must be reached directly, whatever proxy the machine names.
        for (const char *name :
             { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            qunsetenv(name);
    }

    void finalStatus_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("alive");
        QTest::newRow("200") << QByteArray("/ok") << true;
        QTest::newRow("302 without Location stays 302") << QByteArray("/found-nowhere") << true;
        QTest::newRow("301 to 404") << QByteArray("/moved-to-missing") << false;
        QTest::newRow("302 to 200") << QByteArray("/found-to-ok") << true;
        QTest::newRow("403") << QByteArray("/forbidden") << false;
        QTest::newRow("404") << QByteArray("/missing") << false;
        QTest::newRow("redirect loop") << QByteArray("/loop") << false;
        QTest::newRow("redirect to a local file is refused") << QByteArray("/to-file") << false;
        // The status and headers decide; a body that comes late (or never) is not waited for.
        QTest::newRow("200, body late") << QByteArray("/late-body") << true;
        QTest::newRow("404, body late") << QByteArray("/late-missing") << false;
        QTest::newRow("302 with a late body, to 200") << QByteArray("/late-redirect") << true;
        QTest::newRow("100 Continue, then 200 with a late body") << QByteArray("/interim") << true;
    }
    void finalStatus()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, alive);
        QCOMPARE(m_tester.IsUrlAlive(m_server.url(path), m_noAbort), alive);
    }

    void requestIsAPlainGetWithTheProgramsAgent()
    {
        const qsizetype before = m_server.requests().size();
        QVERIFY(m_tester.IsUrlAlive(m_server.url("/ok"), m_noAbort));
        const QList<Request> requests = m_server.requests();
        QCOMPARE(requests.size(), before + 1);
        const Request &request = requests.last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/ok"));
        QCOMPARE(request.userAgent, QByteArray("InetURL:/1.0"));
        QVERIFY(request.headers.contains("Cache-Control: no-cache"));
    }

    void redirectsStopAfterTen()
    {
        const qsizetype before = m_server.requests().size();
        QVERIFY(!m_tester.IsUrlAlive(m_server.url("/loop"), m_noAbort));
        QCOMPARE(m_server.requests().size() - before, 1 + CurlUrlTester::MaxRedirects);
    }

    void largeBodyIsNotRead()
    {
        QVERIFY(m_tester.IsUrlAlive(m_server.url("/large"), m_noAbort));
        // The server could only fill the socket buffers before the client hung up.
        QVERIFY2(m_server.bodyBytesSent() < 64 * 1024 * 1024, QByteArray::number(m_server.bodyBytesSent()));
    }

    void closedPortIsBroken()
    {
        const QByteArray url
            = "http://127.0.0.1:" + QByteArray::number(LoopbackHttpServer::closedPort()) + "/";
        QVERIFY(!m_tester.IsUrlAlive(url, m_noAbort));
    }

    void silentServerTimesOut()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!m_tester.IsUrlAlive(m_server.url("/stall"), m_noAbort));
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));
    }

    void abortEndsAStalledRequest()
    {
        // With the program's own time-outs the stall would last twenty seconds.
        const CurlUrlTester patient;
        AbortFlag abort { false };
        bool alive = true;
        const qsizetype before = m_server.requests().size();
        std::thread worker([&] { alive = patient.IsUrlAlive(m_server.url("/stall"), abort); });
        // The request has reached the server, which stalls it.
        const bool stalled = QTest::qWaitFor([&] { return m_server.requests().size() > before; }, 5000);
        QElapsedTimer clock;
        clock.start();
        abort = true;
        worker.join();
        QVERIFY(stalled);
        QVERIFY(!alive);
        QVERIFY2(clock.elapsed() < 3000, QByteArray::number(clock.elapsed()));
    }

    void environmentProxyIsUsed()
    {
        // The loopback server plays the proxy: it is asked for the absolute address.
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(m_server.port()));
        const bool alive = m_tester.IsUrlAlive("http://proxied.invalid/ok", m_noAbort);
        qunsetenv("http_proxy");
        QVERIFY(!alive); // the proxy answers 404 for the absolute target
        QCOMPARE(m_server.requests().last().target, QByteArray("http://proxied.invalid/ok"));
    }

    void requestAddress_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QByteArray>("requested"); // empty: broken untried
        QTest::newRow("no scheme") << QByteArray("www.example.com") << QByteArray("http://www.example.com");
        QTest::newRow("host and port, no scheme")
            << QByteArray("localhost:8080/x") << QByteArray("http://localhost:8080/x");
        QTest::newRow("http kept") << QByteArray("http://a.test/") << QByteArray("http://a.test/");
        QTest::newRow("upper-case HTTPS kept")
            << QByteArray("HTTPS://A.test/Path") << QByteArray("HTTPS://A.test/Path");
        QTest::newRow("login kept") << QByteArray("http://qa:pw@a.test/")
                                    << QByteArray("http://qa:pw@a.test/");
        QTest::newRow("empty") << QByteArray() << QByteArray("http://");

        QTest::newRow("http only in the path") << QByteArray("www.a.test/http-page") << QByteArray();
        QTest::newRow("http without slashes") << QByteArray("http:a.test") << QByteArray();
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << QByteArray();
        QTest::newRow("file with http in it") << QByteArray("file:///tmp/http") << QByteArray();
        QTest::newRow("ftp with http in it") << QByteArray("ftp://a.test/http") << QByteArray();
        QTest::newRow("mailto with a port") << QByteArray("mailto:qa@a.test:8080") << QByteArray();
        QTest::newRow("news") << QByteArray("news:comp.lang.c++") << QByteArray();
        QTest::newRow("tel") << QByteArray("tel:+4930123") << QByteArray();
        QTest::newRow("data with http in it") << QByteArray("data:text/plain,http") << QByteArray();
        QTest::newRow("line break") << QByteArray("http://a.test/\r\nX: y") << QByteArray();

        QTest::newRow("blanks around")
            << QByteArray(" \thttp://a.test/ \r\n") << QByteArray("http://a.test/");
        QTest::newRow("blanks around, no scheme")
            << QByteArray("  www.a.test ") << QByteArray("http://www.a.test");
        QTest::newRow("blank in the path")
            << QByteArray("http://a.test/a b") << QByteArray("http://a.test/a%20b");
        QTest::newRow("signs not sent raw in a path")
            << QByteArray("http://a.test/\"<>`{}^|") << QByteArray("http://a.test/%22%3C%3E%60%7B%7D%5E|");
        QTest::newRow("query") << QByteArray("http://a.test/p?q=a b&c='d'\"/")
                               << QByteArray("http://a.test/p?q=a%20b&c=%27d%27%22/");
        QTest::newRow("fragment dropped")
            << QByteArray("http://a.test/p q#part two") << QByteArray("http://a.test/p%20q");
        QTest::newRow("percent-encoding kept")
            << QByteArray("http://a.test/100%25?x=%20") << QByteArray("http://a.test/100%25?x=%20");
        QTest::newRow("UTF-8 path") << QByteArray("http://a.test/caf\xC3\xA9")
                                    << QByteArray("http://a.test/caf%C3%A9");
        // The host goes to the HTTP client as it stands, which turns it into its ASCII form itself.
        QTest::newRow("international host") << QByteArray("http://b\xC3\xBC"
                                                          "cher.test/x y")
                                            << QByteArray("http://b\xC3\xBC"
                                                          "cher.test/x%20y");
    }
    void requestAddress()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, requested);
        const std::optional<QByteArray> address = vellumite::requestAddress(link);
        QCOMPARE(address.value_or(QByteArray()), requested);
        QCOMPARE(address.has_value(), !requested.isEmpty());
    }

    void unrequestableAddressIsBrokenUntried()
    {
        const qsizetype before = m_server.requests().size();
        QVERIFY(!m_tester.IsUrlAlive("file:///etc/http", m_noAbort));
        QVERIFY(
            !m_tester.IsUrlAlive("127.0.0.1:" + QByteArray::number(m_server.port()) + "/http", m_noAbort));
        // Not sent over HTTP with "mailto" as a user name.
        QVERIFY(
            !m_tester.IsUrlAlive("mailto:qa@127.0.0.1:" + QByteArray::number(m_server.port()), m_noAbort));
        QCOMPARE(m_server.requests().size(), before);
    }

    void linkAsABrowserWouldSendIt()
    {
        QVERIFY(m_tester.IsUrlAlive("  " + m_server.url("/a b") + " ", m_noAbort));
        QCOMPARE(m_server.requests().last().target, QByteArray("/a%20b"));
        QVERIFY(m_tester.IsUrlAlive(m_server.url("/p?q=\"a b\"#top"), m_noAbort));
        QCOMPARE(m_server.requests().last().target, QByteArray("/p?q=%22a%20b%22"));
    }

    void loginIsSentOnlyWhenTheServerAsks()
    {
        const QByteArray withLogin = "http://qa:secret@127.0.0.1:" + QByteArray::number(m_server.port());
        qsizetype before = m_server.requests().size();
        QVERIFY(m_tester.IsUrlAlive(withLogin + "/ok", m_noAbort));
        QList<Request> requests = m_server.requests().mid(before);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].header("Authorization"), QByteArray());

        before = m_server.requests().size();
        QVERIFY(m_tester.IsUrlAlive(withLogin + "/asks-login", m_noAbort));
        requests = m_server.requests().mid(before);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].header("Authorization"), QByteArray());
        QCOMPARE(requests[1].header("Authorization"), "Basic " + QByteArray("qa:secret").toBase64());

        QVERIFY(!m_tester.IsUrlAlive(m_server.url("/asks-login"), m_noAbort));
    }

    void linkWithoutSchemeIsRequestedOverHttp()
    {
        QVERIFY(m_tester.IsUrlAlive("127.0.0.1:" + QByteArray::number(m_server.port()) + "/ok", m_noAbort));
    }
};

QTEST_GUILESS_MAIN(TestIsUrlAlive)
#include "tst_isurlalive.moc"
