/*
 * Holds the live web view's loading flag, back-history flag, document title and view pointer. Each
 * setter stores the new value and emits its change signal only when the value differs, so repeated
 * equal reports trigger no header updates.
 */
#include "webconsole/WebState.h"

#include <QWebEngineView>

void WebState::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void WebState::setCanGoBack(bool canGoBack)
{
    if (m_canGoBack == canGoBack)
        return;
    m_canGoBack = canGoBack;
    Q_EMIT canGoBackChanged();
}

void WebState::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void WebState::setView(QWebEngineView *view)
{
    if (m_view == view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}
