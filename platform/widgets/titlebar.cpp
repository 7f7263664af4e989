#include "platform/widgets/titlebar.h"

#include "platform/widgets/xcbapplication.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vellumite {

namespace {

using namespace Qt::StringLiterals;

// Window manager names are short; more than this many 32-bit units is no name.
constexpr quint32 MaximumNameLength = 64;

quint32 firstWindow(const QByteArray &data)
{
    quint32 window = XCB_WINDOW_NONE;
    if (data.size() >= qsizetype(sizeof window))
        std::memcpy(&window, data.constData(), sizeof window);
    return window;
}

// The name the running window manager gives itself (on the window that the root window names as its
// supporting window, as the extended window manager hints have it); empty when none runs.
QByteArray windowManagerName(const XcbDisplay &display)
{
    const xcb_atom_t check = xcbAtom(display.connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t supporting
        = firstWindow(xcbProperty(display.connection, display.root, check, XCB_ATOM_WINDOW, 1));
    if (supporting == XCB_WINDOW_NONE)
        return {};
    return xcbProperty(display.connection, supporting, xcbAtom(display.connection, "_NET_WM_NAME"),
                       xcbAtom(display.connection, "UTF8_STRING"), MaximumNameLength);
}

// Before each show (the show event comes before the window is mapped, and the window manager reads
// the kind when it maps the window) the window becomes a toolbar where openbox manages it.
class OpenboxWindowKind final : public QObject
{
public:
    explicit OpenboxWindowKind(QWidget &window)
        : QObject(&window)
    {
        setObjectName(u"openboxWindowKind"_s);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            markAsToolbar(*static_cast<QWidget *>(watched));
        return false;
    }

private:
    static void markAsToolbar(QWidget &window)
    {
        const XcbDisplay display = applicationXcbDisplay();
        if (!display.connection || !window.isWindow() || windowManagerName(display) != "Openbox")
            return;
        const xcb_atom_t toolbar = xcbAtom(display.connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
        const xcb_atom_t type = xcbAtom(display.connection, "_NET_WM_WINDOW_TYPE");
        if (toolbar == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
            return;
        xcb_change_property(display.connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), type,
                            XCB_ATOM_ATOM, 32, 1, &toolbar);
        xcb_flush(display.connection);
    }
};

// A window whose design has no minimise button is shown again as soon as it is minimised.
class NeverMinimised final : public QObject
{
public:
    explicit NeverMinimised(QWidget &window)
        : QObject(&window)
    {
        setObjectName(u"neverMinimised"_s);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && watched == parent()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->windowState() & Qt::WindowMinimized) {
                // Once the state change has run its course.
                QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
                    if (window && window->isVisible() && (window->windowState() & Qt::WindowMinimized)) {
                        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                        window->activateWindow();
                    }
                });
            }
        }
        return false;
    }
};

template<typename Filter> void installOnce(QWidget &window, const QString &name)
{
    if (!window.findChild<Filter *>(name, Qt::FindDirectChildrenOnly))
        window.installEventFilter(new Filter(window));
}

// Room in a title bar beside the caption: the window's icon, the close button and the frame's margins.
constexpr int TitleBarRoom = 96;

} // namespace

void setTitleBarButtons(QWidget &window, TitleBarButtons buttons)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint | Qt::WindowFullscreenButtonHint
               | Qt::WindowSystemMenuHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (buttons == TitleBarButtons::SystemMenuAndMaximize)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint;
    window.setWindowFlags(flags);
    if (buttons == TitleBarButtons::CloseOnly)
        installOnce<OpenboxWindowKind>(window, u"openboxWindowKind"_s);
    installOnce<NeverMinimised>(window, u"neverMinimised"_s);
}

void prepareMessageBoxFrame(QMessageBox &box)
{
    setTitleBarButtons(box, TitleBarButtons::CloseOnly);
    // Title bars draw their caption in a bold face, mostly smaller than this one.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(qMax(titleFont.pointSizeF(), 10.0));
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarRoom;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
}

} // namespace vellumite
