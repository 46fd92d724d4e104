#include "main/BlockedWindowClose.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#if defined(QORVEX_XCB)
#include "main/XcbAtom.h"
#endif

BlockedWindowClose::BlockedWindowClose(QWidget &window)
    : m_window(&window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedWindowClose::~BlockedWindowClose()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool BlockedWindowClose::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#if defined(QORVEX_XCB)
    if (eventType != "xcb_generic_event_t" || !m_window || !QGuiApplication::modalWindow())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->format != 32 || client->window != m_window->internalWinId())
        return false;
    if (!m_protocols) {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return false;
        m_protocols = atomNamed(x11->connection(), "WM_PROTOCOLS");
        m_deleteWindow = atomNamed(x11->connection(), "WM_DELETE_WINDOW");
    }
    if (!m_protocols || client->type != m_protocols || client->data.data32[0] != m_deleteWindow)
        return false;
    // Out of the native event's dispatch: closing may end the event loop.
    QMetaObject::invokeMethod(m_window.data(), &QWidget::close, Qt::QueuedConnection);
    return true;
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    return false;
#endif
}
