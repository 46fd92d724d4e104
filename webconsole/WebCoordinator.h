#pragma once

#include <chrono>
#include <functional>

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

class AlertSheet;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class WebState;

// The web page behind a web page view: decides which navigations stay inside
// the window (WebPolicy), answers new-window requests without ever making a
// second view, reports loading, history and title into the view's WebState,
// calls onFinish when a payment result or the orders have loaded, shows the
// page's alerts, confirmations, prompts and leave-page questions as sheets
// of its window that say which site asks, stops a load that
// takes longer than the load time-out, and keeps the page's console messages
// out of the application's output. A dialog never outlives its page: it
// closes as cancelled when the page's view goes or its render process ends.
class WebCoordinator final : public QWebEnginePage
{
    Q_OBJECT

public:
    // How long a main-frame load may run before it is stopped.
    static constexpr std::chrono::milliseconds defaultLoadTimeout{60000};

    WebCoordinator(QWebEngineProfile *profile, WebState *state, std::function<void()> onFinish,
                   QObject *parent = nullptr);
    ~WebCoordinator() override;
    Q_DISABLE_COPY_MOVE(WebCoordinator)

    // Starts reporting loading, back history and title into the state.
    // Only changes are reported; the state keeps its values until then.
    void observe();

    // Loads the address; the load is stopped when it outlasts the time-out.
    void loadWithTimeout(const QUrl &url);

    // The site whose host decides which new-window links are external.
    void setSite(const QUrl &site) { m_site = site; }
    const QUrl &site() const { return m_site; }

    // Applies to every later main-frame load; tests shorten it.
    static void setLoadTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds loadTimeout();

    // The first line of a page's dialog, as browsers word it: "<host> 显示".
    static QString dialogTitle(const QUrl &securityOrigin);
    // Whether a confirmation is the engine's leave-page question (a page's
    // own confirm() with the same words is not).
    static bool isLeaveQuestion(const QString &message);

    // The view this page belongs to is going. Inside one of the page's
    // dialogs the engine still uses the page when the dialog returns: the
    // dialog closes as cancelled, and the page leaves the view and deletes
    // itself once the engine's call is over. Otherwise the view takes the
    // page with it.
    void leaveView();
    // The dialog the page waits on, if any.
    AlertSheet *dialog() const;

    // Asks the page, as closing it would, whether it may be left: a page
    // that asks before it is left shows the leave-page question. `answer`
    // comes later, from the event loop: true to leave; never once the page
    // is gone. A second request replaces the first one's answer.
    void askToClose(std::function<void(bool leave)> answer);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                          const QString &defaultValue, QString *result) override;
    // Dropped: any page could otherwise write lines into the application's
    // output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onLoadFinished(bool ok);
    void copyIntoState();
    // True when the user chose to leave.
    bool askToLeave(const QUrl &securityOrigin);
    // Shows the dialog until it is answered or the page goes; true when it
    // was accepted while the page lives. A prompt's text is read into
    // `text` before the dialog goes.
    bool answer(AlertSheet *sheet, QString *text = nullptr);
    void closeDialogs();
    void answerClose(bool leave);
    // The view the page shows in: its window presents the page's alerts.
    QWidget *sheetParent() const;

    QPointer<WebState> m_state;
    std::function<void()> m_onFinish;
    QUrl m_site;
    QTimer m_loadTimer;
    bool m_observing = false;
    QList<QPointer<AlertSheet>> m_dialogs;
    bool m_leftView = false;
    std::function<void(bool)> m_closeAnswer;
    // A page that neither asks nor closes is left after this wait.
    QTimer m_closeTimer;
};
