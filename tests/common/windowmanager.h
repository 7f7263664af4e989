#pragma once

#include "platform/widgets/xcbapplication.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <cstring>
#include <memory>
#include <utility>

// True once a window manager has taken the display over: the root window names the manager's check
// window, and that window names itself (a window left behind by a manager that ended does not).
inline bool windowManagerRunning(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = vellumite::xcbAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto checkWindow = [&](xcb_window_t window) -> xcb_window_t {
        const QByteArray value = vellumite::xcbProperty(connection, window, check, XCB_ATOM_WINDOW, 1);
        xcb_window_t named = XCB_WINDOW_NONE;
        if (value.size() == sizeof named)
            std::memcpy(&named, value.constData(), sizeof named);
        return named;
    };
    const xcb_window_t named = checkWindow(root);
    return named != XCB_WINDOW_NONE && checkWindow(named) == named;
}

// True when the window manager manages a window mapped now: it puts WM_STATE on a probe window of
// ours within `timeout` ms. A manager that has named its check window may still be starting: a window
// mapped then can be left unmanaged.
inline bool managesNewWindows(xcb_connection_t *connection, const xcb_screen_t &screen, int timeout)
{
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen.root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, 0, nullptr);
    xcb_map_window(connection, probe);
    xcb_flush(connection);
    const bool managed = QTest::qWaitFor(
        [&] {
            const xcb_atom_t state = vellumite::xcbAtom(connection, "WM_STATE");
            return !vellumite::xcbProperty(connection, probe, state, XCB_GET_PROPERTY_TYPE_ANY, 2).isEmpty();
        },
        timeout);
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    return managed;
}

// Waits up to `timeout` ms for a window manager on the display of $DISPLAY to manage new windows, over a
// connection of its own (the test's application may have none). A test without a display (one that runs
// offscreen) has nothing to wait for.
inline bool waitForWindowManager(int timeout)
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screenNumber), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return true;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (; screens.rem && screenNumber > 0; --screenNumber)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    const xcb_screen_t &screen = *screens.data;
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        if (windowManagerRunning(connection.get(), screen.root)
            && managesNewWindows(connection.get(), screen, 200))
            return true;
        QTest::qWait(10);
    }
    return false;
}

// Base of a test class whose cases run under openbox on the test's X display, where a real window
// manager decides framing, stacking and activation, as it does for a user. openbox starts before the
// first case; every case is skipped when openbox or one of `neededTools`, the other programs the test
// runs, is missing.
class WindowManagedTest : public QObject
{
    Q_OBJECT

protected:
    explicit WindowManagedTest(QStringList neededTools = {})
        : m_neededTools(std::move(neededTools))
    { }
    ~WindowManagedTest() override { stopWindowManager(); }

private slots:
    void initTestCase()
    {
        for (const QString &tool : QStringList { QStringLiteral("openbox") } + m_neededTools) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(tool + QStringLiteral(" is needed")));
        }
        m_windowManager.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
        if (!m_windowManager.waitForStarted())
            QSKIP("openbox did not start");
        // Until it has taken over the display, new windows would be mapped unmanaged.
        if (!waitForWindowManager(10'000))
            QFAIL("openbox did not take the display over");
    }

    void cleanupTestCase() { stopWindowManager(); }

private:
    void stopWindowManager()
    {
        if (m_windowManager.state() == QProcess::NotRunning)
            return;
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }

    QStringList m_neededTools;
    QProcess m_windowManager;
};

// Runs xdotool to its end, as a user's keys and mouse through XTest.
inline void xdotool(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// Runs xdotool to its end while this program goes on handling its events: a drag that xdotool makes
// over this program's windows needs their answers as it goes. False when it failed or took over 20 s.
inline bool xdotoolHandlingEvents(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForStarted()
        && QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 20'000)
        && process.exitCode() == 0;
}
