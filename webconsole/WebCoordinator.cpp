#include "webconsole/WebCoordinator.h"

#include <utility>

#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "engine/catalogue/Settings.h"
#include "engine/platform/Desktop.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/DestructiveButton.h"
#include "ui/vocabulary/InputField.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "webconsole/LeaveQuestionMark.h"
#include "webconsole/RenderProcess.h"
#include "webconsole/WebPolicy.h"
#include "webconsole/WebState.h"

namespace {

std::chrono::milliseconds &loadTimeoutSetting()
{
    static std::chrono::milliseconds timeout = WebCoordinator::defaultLoadTimeout;
    return timeout;
}

// How long a page asked to close may take to answer before it is left, as
// a browser closes a tab whose page hangs.
constexpr std::chrono::milliseconds closeWait{5000};

// How often a dialog looks whether its page's render process has ended.
constexpr std::chrono::milliseconds renderWatchInterval{250};

// "<host>:<port>" of the origin as browsers show it; empty without a host.
QString originText(const QUrl &securityOrigin)
{
    QString host = securityOrigin.host();
    if (!host.isEmpty() && securityOrigin.port() != -1)
        host += u':' + QString::number(securityOrigin.port());
    return host;
}

} // namespace

WebCoordinator::WebCoordinator(QWebEngineProfile *profile, WebState *state,
                               std::function<void()> onFinish, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_state(state)
    , m_onFinish(std::move(onFinish))
    , m_site(QUrl(SITE()))
{
    // Unknown schemes reach acceptNavigationRequest only from a user's
    // gesture; the policy then asks for a click in the main frame as well.
    settings()->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);

    m_loadTimer.setSingleShot(true);
    connect(&m_loadTimer, &QTimer::timeout, this, [this] { triggerAction(Stop); });
    connect(this, &QWebEnginePage::loadStarted, this,
            [this] { m_loadTimer.start(loadTimeoutSetting()); });
    connect(this, &QWebEnginePage::loadFinished, this, &WebCoordinator::onLoadFinished);
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebCoordinator::onNewWindowRequested);

    // Nothing answers a dialog of a page whose document is gone (the
    // engine says so only once the dialog has returned; see answer()).
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &WebCoordinator::closeDialogs);
    LeaveQuestionMark::install();
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { answerClose(true); });
    // From the event loop: whoever asked may delete the page on the answer,
    // which must not happen inside the engine's own call.
    connect(
        this, &QWebEnginePage::windowCloseRequested, this, [this] { answerClose(true); },
        Qt::QueuedConnection);
}

WebCoordinator::~WebCoordinator() = default;

void WebCoordinator::setLoadTimeout(std::chrono::milliseconds timeout)
{
    loadTimeoutSetting() = timeout;
}

std::chrono::milliseconds WebCoordinator::loadTimeout()
{
    return loadTimeoutSetting();
}

void WebCoordinator::observe()
{
    if (m_observing)
        return;
    m_observing = true;
    // Queued: the state changes from the event loop, never inside the
    // engine's own notification; nothing arrives once this page is gone.
    connect(this, &QWebEnginePage::loadingChanged, this, &WebCoordinator::copyIntoState,
            Qt::QueuedConnection);
    connect(this, &QWebEnginePage::titleChanged, this, &WebCoordinator::copyIntoState,
            Qt::QueuedConnection);
    connect(this, &QWebEnginePage::urlChanged, this, &WebCoordinator::copyIntoState,
            Qt::QueuedConnection);
    connect(this, &QWebEnginePage::loadFinished, this, &WebCoordinator::copyIntoState,
            Qt::QueuedConnection);
}

void WebCoordinator::copyIntoState()
{
    if (!m_state)
        return;
    m_state->setLoading(isLoading());
    m_state->setCanGoBack(history()->canGoBack());
    // The engine reports the address as the title of an untitled document.
    const QString pageTitle = title();
    const bool untitled = pageTitle.isEmpty() || pageTitle == url().toString() ||
                          pageTitle == url().toString(QUrl::RemoveScheme).mid(2);
    m_state->setTitle(untitled ? QString() : pageTitle);
}

void WebCoordinator::loadWithTimeout(const QUrl &url)
{
    load(url);
    m_loadTimer.start(loadTimeoutSetting());
}

bool WebCoordinator::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool userClick = type == NavigationTypeLinkClicked && isMainFrame;
    switch (WebPolicy::navigation(url, userClick)) {
    case WebPolicy::Navigation::allow:
        return true;
    case WebPolicy::Navigation::handOn:
        openURL(url.toString(QUrl::FullyEncoded));
        return false;
    case WebPolicy::Navigation::refuse:
        return false;
    }
    return false;
}

void WebCoordinator::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // The request is never opened in a page of its own: the engine drops the
    // window it prepared.
    const QUrl url = request.requestedUrl();
    switch (WebPolicy::newWindow(url, request.isUserInitiated(), m_site)) {
    case WebPolicy::NewWindow::ignore:
        return;
    case WebPolicy::NewWindow::openInBrowser:
    case WebPolicy::NewWindow::handOn:
        openURL(url.toString(QUrl::FullyEncoded));
        return;
    case WebPolicy::NewWindow::loadInside:
        // Not from inside the engine's window request: a load started there
        // is lost with the window the engine drops.
        QTimer::singleShot(0, this, [this, url] { loadWithTimeout(url); });
        return;
    }
}

QWebEnginePage *WebCoordinator::createWindow(WebWindowType)
{
    return nullptr;
}

void WebCoordinator::onLoadFinished(bool ok)
{
    m_loadTimer.stop();
    if (!ok || !m_onFinish)
        return;
    const QString path = url().path();
    if (path.contains(QStringLiteral("/payment/result")) ||
        path.contains(QStringLiteral("/orders")))
        m_onFinish();
}

QWidget *WebCoordinator::sheetParent() const
{
    return QWebEngineView::forPage(this);
}

QString WebCoordinator::dialogTitle(const QUrl &securityOrigin)
{
    const QString origin = originText(securityOrigin);
    return origin.isEmpty() ? QStringLiteral("此网页显示") : origin + QStringLiteral(" 显示");
}

bool WebCoordinator::isLeaveQuestion(const QString &message)
{
    return LeaveQuestionMark::matches(message);
}

void WebCoordinator::leaveView()
{
    if (m_dialogs.isEmpty())
        return;
    m_leftView = true;
    m_state = nullptr;
    m_onFinish = nullptr;
    m_loadTimer.stop();
    m_closeTimer.stop();
    m_closeAnswer = nullptr;
    setParent(nullptr);
    closeDialogs();
}

AlertSheet *WebCoordinator::dialog() const
{
    for (const QPointer<AlertSheet> &sheet : m_dialogs)
        if (sheet)
            return sheet;
    return nullptr;
}

void WebCoordinator::closeDialogs()
{
    const QList<QPointer<AlertSheet>> open = m_dialogs;
    for (const QPointer<AlertSheet> &sheet : open)
        if (sheet && sheet->isOpen())
            sheet->done(Sheet::Rejected);
}

bool WebCoordinator::answer(AlertSheet *sheet, QString *text)
{
    const QPointer<AlertSheet> open(sheet);
    m_dialogs.append(open);
    QTimer renderWatch;
    renderWatch.setInterval(renderWatchInterval);
    connect(&renderWatch, &QTimer::timeout, this, [this, pid = renderProcessPid()] {
        if (RenderProcess::ended(pid))
            closeDialogs();
    });
    renderWatch.start();
    const bool accepted = sheet->exec() == Sheet::Accepted && !m_leftView;
    renderWatch.stop();
    m_dialogs.removeOne(open);
    // Read before the sheet may go: exec() returns when the window holding
    // it is gone too.
    if (accepted && open && text && open->textField())
        *text = open->textField()->text();
    if (open)
        open->deleteLater();
    // The engine's call returns to the event loop before this runs.
    if (m_leftView && m_dialogs.isEmpty())
        deleteLater();
    return accepted && open;
}

void WebCoordinator::askToClose(std::function<void(bool leave)> answer)
{
    m_closeAnswer = std::move(answer);
    m_closeTimer.start(closeWait);
    triggerAction(RequestClose);
}

void WebCoordinator::answerClose(bool leave)
{
    m_closeTimer.stop();
    if (std::function<void(bool)> answer = std::exchange(m_closeAnswer, nullptr))
        answer(leave);
}

void WebCoordinator::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    // Who asks stands first, as browsers show it, so a page's text never
    // passes for the window's own. The page waits until the alert is
    // answered; the window goes on meanwhile.
    auto *sheet = new AlertSheet(dialogTitle(securityOrigin), message, sheetParent());
    sheet->setObjectName(QStringLiteral("webAlert"));
    StyledButton *ok =
        sheet->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
    ok->setObjectName(QStringLiteral("okButton"));
    sheet->setDefaultButton(ok);
    sheet->setFirstFocus(ok);
    answer(sheet);
}

bool WebCoordinator::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    if (isLeaveQuestion(message))
        return askToLeave(securityOrigin);
    auto *sheet = new AlertSheet(dialogTitle(securityOrigin), message, sheetParent());
    sheet->setObjectName(QStringLiteral("webConfirm"));
    StyledButton *cancel =
        sheet->addButton(SecondaryButton(true), QStringLiteral("取消"), Sheet::Rejected);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    StyledButton *confirm =
        sheet->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    sheet->setDefaultButton(confirm);
    sheet->setFirstFocus(confirm);
    return answer(sheet);
}

bool WebCoordinator::askToLeave(const QUrl &securityOrigin)
{
    // The page has answered a request to close: it asks the user now.
    m_closeTimer.stop();
    const QString origin = originText(securityOrigin);
    auto *sheet =
        new AlertSheet(QStringLiteral("要离开这个网页吗？"),
                       origin.isEmpty() ? QStringLiteral("你在网页上做的更改可能不会保存。")
                                        : QStringLiteral("你在 ") + origin +
                                              QStringLiteral(" 上做的更改可能不会保存。"),
                       sheetParent());
    sheet->setObjectName(QStringLiteral("webLeave"));
    // Staying is the safe answer: it holds the focus, so Return and Escape
    // keep what the user typed.
    StyledButton *stay =
        sheet->addButton(SecondaryButton(true), QStringLiteral("留下"), Sheet::Rejected);
    stay->setObjectName(QStringLiteral("stayButton"));
    StyledButton *leave =
        sheet->addButton(DestructiveButton(true), QStringLiteral("离开"), Sheet::Accepted);
    leave->setObjectName(QStringLiteral("leaveButton"));
    sheet->setFirstFocus(stay);
    const bool leaving = answer(sheet);
    // Leaving is told by the engine once the page has let go.
    if (!leaving && m_closeAnswer)
        QTimer::singleShot(0, this, [this] { answerClose(false); });
    return leaving;
}

bool WebCoordinator::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                      const QString &defaultValue, QString *result)
{
    auto *sheet = new AlertSheet(dialogTitle(securityOrigin), message, sheetParent());
    sheet->setObjectName(QStringLiteral("webPrompt"));
    // The field is named by the page's question; the sheet by who asks.
    InputField *field = sheet->addTextField(defaultValue, message);
    field->setObjectName(QStringLiteral("promptField"));
    StyledButton *cancel =
        sheet->addButton(SecondaryButton(true), QStringLiteral("取消"), Sheet::Rejected);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    StyledButton *confirm =
        sheet->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    sheet->setDefaultButton(confirm);
    return answer(sheet, result);
}

void WebCoordinator::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                              const QString &)
{}
