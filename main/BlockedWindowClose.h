#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

// Qt drops the window manager's close request for a window that a modal
// sheet blocks, so the window's close button would do nothing while a sheet
// is up. Under X this filter hands such a request to the window's own close
// instead; requests for windows that nothing blocks take Qt's usual road.
class BlockedWindowClose final : public QAbstractNativeEventFilter
{
public:
    explicit BlockedWindowClose(QWidget &window);
    ~BlockedWindowClose() override;
    Q_DISABLE_COPY_MOVE(BlockedWindowClose)

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWidget> m_window;
    quint32 m_protocols = 0;    // WM_PROTOCOLS, once asked for
    quint32 m_deleteWindow = 0; // WM_DELETE_WINDOW, once asked for
};
