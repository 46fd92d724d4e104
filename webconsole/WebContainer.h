#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "account/stores/Session.h"
#include "webconsole/WebCoordinator.h"

class QWebEngineView;
class WebState;

// Makes and hosts the web view of one page: the shared persistent profile,
// the login bridge script for a session (written only into documents of the
// site's origin), the coordinator as its page, and the first load. Everything is fixed at creation;
// another page or another token makes another container.
class WebContainer final : public QWidget
{
    Q_OBJECT

public:
    using Coordinator = WebCoordinator;

    WebContainer(const QUrl &url, const std::optional<Session> &session,
                 const std::optional<QJsonObject> &user, WebState *state,
                 std::function<void()> onFinish, QWidget *parent = nullptr);
    ~WebContainer() override;
    Q_DISABLE_COPY_MOVE(WebContainer)

    QWebEngineView *view() const { return m_view; }
    Coordinator *coordinator() const { return m_coordinator; }

    // The name of the login bridge script among the page's scripts.
    static QString bridgeScriptName();

private:
    QPointer<QWebEngineView> m_view;
    QPointer<Coordinator> m_coordinator;
};
