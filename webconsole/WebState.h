#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineView>

// What a web page view shows of its live web view: loading, back history and
// the document title, and the web view itself for the toolbar's actions.
class WebState final : public QObject
{
    Q_OBJECT

public:
    explicit WebState(QObject *parent = nullptr)
        : QObject(parent)
    {}
    Q_DISABLE_COPY_MOVE(WebState)

    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    bool canGoBack() const { return m_canGoBack; }
    void setCanGoBack(bool canGoBack);

    // The current document title; empty when it has none.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);

    // The live web view, or nothing.
    QWebEngineView *view() const { return m_view; }
    void setView(QWebEngineView *view);

Q_SIGNALS:
    void loadingChanged();
    void canGoBackChanged();
    void titleChanged();
    void viewChanged();

private:
    bool m_loading = false;
    bool m_canGoBack = false;
    QString m_title;
    QPointer<QWebEngineView> m_view;
};
