#include "main/WindowActivation.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#if defined(QORVEX_XCB)
#include <cstdlib>
#include <cstring>

#include "main/XcbAtom.h"
#endif

namespace {

// How long the window system has to move the focus before the window asks
// for attention instead.
constexpr int focusGraceMs = 1500;

#if defined(QORVEX_XCB)
xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return XCB_WINDOW_NONE;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    return root;
}

// Ends the launcher's busy feedback for the launch that handed over, as the
// startup notification protocol has the launched client do: a "remove"
// message to the root window, in pieces of 20 bytes.
void endStartup(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window,
                const QString &startupId)
{
    QByteArray quoted;
    for (const char c : startupId.toUtf8()) {
        if (c == ' ' || c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    QByteArray message = "remove: ID=" + quoted;
    message += '\0';
    xcb_atom_t type = atomNamed(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atomNamed(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = type;
        std::memcpy(event.data.data8, message.constData() + at,
                    static_cast<size_t>(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
        type = more;
    }
}

// Asks the window manager for the focus in the launcher's name: an
// application's request stamped with the time of the user's launch, which
// focus-stealing prevention weighs against the focused window's.
bool activateWithStartupId(QWidget &window, const QString &startupId)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || startupId.isEmpty())
        return false;
    xcb_connection_t *connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return false;
    endStartup(connection, root, id, startupId);
    const quint32 time = WindowActivation::startupTime(startupId);
    if (time == 0) {
        xcb_flush(connection);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = time;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    return true;
}
#endif

} // namespace

namespace WindowActivation {

quint32 startupTime(const QString &startupId)
{
    static const QRegularExpression time(QStringLiteral("_TIME([0-9]+)$"));
    const QRegularExpressionMatch match = time.match(startupId);
    bool ok = false;
    const quint32 value = match.hasMatch() ? match.captured(1).toUInt(&ok) : 0;
    return ok ? value : 0;
}

void bringForward(QWidget &window, const LaunchToken &token)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    const QString platform = QGuiApplication::platformName();
    bool activated = false;
    if (platform == QStringLiteral("wayland") && !token.xdgActivationToken.isEmpty()) {
        // Qt's Wayland client activates the next window it is asked to with
        // the token it finds here, and uses it once.
        qputenv("XDG_ACTIVATION_TOKEN", token.xdgActivationToken.toUtf8());
    }
#if defined(QORVEX_XCB)
    if (platform == QStringLiteral("xcb"))
        activated = activateWithStartupId(window, token.startupId);
#endif
    if (!activated)
        window.activateWindow();
    QTimer::singleShot(focusGraceMs, &window, [target = QPointer<QWidget>(&window)] {
        if (target && !target->isActiveWindow())
            QApplication::alert(target);
    });
}

} // namespace WindowActivation
