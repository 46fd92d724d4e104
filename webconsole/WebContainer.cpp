#include "webconsole/WebContainer.h"

#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "account/model/LoginBridge.h"
#include "webconsole/WebDataStore.h"
#include "webconsole/WebState.h"

WebContainer::WebContainer(const QUrl &url, const std::optional<Session> &session,
                           const std::optional<QJsonObject> &user, WebState *state,
                           std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("webView"));
    // The page belongs to the view: it goes with it, before its profile.
    WebDataStore &store = WebDataStore::instance();
    m_coordinator = new Coordinator(store.profile(), state, std::move(onFinish), m_view);
    store.track(m_coordinator);

    if (session) {
        QWebEngineScript bridge;
        bridge.setName(bridgeScriptName());
        // The script stays with the page wherever it goes; it checks the
        // document's origin itself before it writes.
        bridge.setSourceCode(authBootstrapScript(*session, user, m_coordinator->site()));
        bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // Frames never get the login, not even the site's own.
        bridge.setRunsOnSubFrames(false);
        bridge.setWorldId(QWebEngineScript::MainWorld);
        m_coordinator->scripts().insert(bridge);
    }
    m_view->setPage(m_coordinator);
    // The view draws no background of its own: the window shows through
    // until the document paints.
    m_coordinator->setBackgroundColor(Qt::transparent);
    m_coordinator->observe();
    if (state)
        state->setView(m_view);
    layout->addWidget(m_view);

    m_coordinator->loadWithTimeout(url);
}

WebContainer::~WebContainer()
{
    // Before the view: a page inside one of its dialogs outlives it.
    if (m_coordinator)
        m_coordinator->leaveView();
}

QString WebContainer::bridgeScriptName()
{
    return QStringLiteral("qorvex-login-bridge");
}
