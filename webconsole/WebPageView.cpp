/*
 * Builds the widget for one service web page: a fixed-height header band above a body that holds
 * one of a login prompt, a placeholder or a web container. updateContent picks the content from
 * the page's need for a login, the login state, snapshot mode and the page address. It rebuilds
 * only when the content kind or the identity key changes, or when the web login is cleared. The
 * WebState object, owned by this view, is handed to each web container it builds, and its change
 * signals drive the header's subtitle, spinner and back button through updateHeader. The header
 * buttons act on whatever web view WebState currently holds.
 */
#include "webconsole/WebPageView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <QCoroTask>

#include "account/model/AppModel.h"
#include "engine/catalogue/Settings.h"
#include "engine/platform/Desktop.h"
#include "ui/login/LoginCard.h"
#include "ui/vocabulary/PageScroll.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/Spinner.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"
#include "webconsole/WebContainer.h"
#include "webconsole/WebDataStore.h"
#include "webconsole/WebState.h"

namespace {

// Refreshes keys, balance and user; the model reports its own failures.
QCoro::Task<> refreshAccount(QPointer<AppModel> model)
{
    // Checked before anything else: the task is started from callbacks and show events, and the
    // model may already be gone, in which case the guarded pointer is null.
    if (!model)
        co_return;
    // Any exception from loading is swallowed here, because nothing awaits this task and an
    // escaping exception would have nowhere to go.
    try {
        co_await model->loadKeys();
    } catch (...) {
    }
}

// A site setting that gives no web address shows the placeholder with the
// address as it is, instead of an engine error page.
bool isWebAddress(const QString &address)
{
    // StrictMode rejects loosely formed input instead of repairing it. An address with no scheme,
    // such as a bare host name, parses as a path with an empty host and so fails the host check.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only http and https count, and the scheme is lowercased first, so the comparison ignores
    // case.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

// The header's band: translucent white with a hairline in `line` at its foot.
class WebHeaderBand final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Fills the whole rect with white at 0.6 opacity, then overpaints the bottom pixel row (y
        // = height - 1) in the line colour, so the hairline sits inside the widget.
        painter.fillRect(rect(), Palette::withOpacity(Qt::white, 0.6));
        painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::line());
    }
};

} // namespace

WebPageView::WebPageView(WebPage page, AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_model(model)
    , m_web(new WebState(this))
{
    setObjectName(QStringLiteral("webPageView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    // A stretch factor of 1 gives the body all the height the fixed-height header leaves.
    layout->addLayout(m_body, 1);

    // Every WebState change refreshes the whole header; updateHeader reads the title, the loading
    // flag and the back flag together.
    connect(m_web, &WebState::titleChanged, this, &WebPageView::updateHeader);
    connect(m_web, &WebState::loadingChanged, this, &WebPageView::updateHeader);
    connect(m_web, &WebState::canGoBackChanged, this, &WebPageView::updateHeader);
    connect(m_web, &WebState::viewChanged, this, &WebPageView::updateHeader);
    // From the event loop: a logout that clears the web login right after
    // forgetting the session then rebuilds the web view once, not twice.
    connect(
        &m_model, &AppModel::sessionChanged, this, [this] { updateContent(); },
        Qt::QueuedConnection);
    // Clearing the web login retires the profile: the web view goes now and
    // a new one is made on the fresh profile.
    connect(&WebDataStore::instance(), &WebDataStore::retiring, this,
            [this] { updateContent(true); });

    // The first call always builds, because m_shown is still null.
    updateContent();
    updateHeader();
}

WebPageView::~WebPageView()
{
    // The web view goes before the state it reports into.
    delete m_shown;
}

WebContainer *WebPageView::container() const
{
    // Yields null when the content is not the web view, when m_shown has already been destroyed
    // (the QPointer reads null), or when it is not a WebContainer.
    return m_content == Content::webView ? qobject_cast<WebContainer *>(m_shown.data()) : nullptr;
}

QString WebPageView::identity() const
{
    const auto &session = m_model.session();
    // Any change of the access token changes this string, and with it the key in updateContent,
    // which rebuilds the web view.
    return WebPages::rawValue(m_page) + (session ? session->accessToken : QString());
}

void WebPageView::askToLeave(std::function<void(bool leave)> answer)
{
    // A live container with a coordinator decides, possibly by asking the document first; the
    // answer callback is moved there and is not called here.
    if (WebContainer *live = container(); live && live->coordinator()) {
        live->coordinator()->askToClose(std::move(answer));
        return;
    }
    // With nothing to ask, leaving is allowed, but the answer is posted to the event loop, so the
    // caller never receives it from inside askToLeave.
    QTimer::singleShot(0, this, [answer = std::move(answer)] { answer(true); });
}

QWidget *WebPageView::makeHeader()
{
    auto *header = new WebHeaderBand(this);
    header->setObjectName(QStringLiteral("webHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(28, 30, 28, 14);
    row->setSpacing(12);

    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(3);
    auto *title = new TextLabel(WebPages::title(m_page), 22, Palette::ink(), QFont::Bold, header);
    title->setObjectName(QStringLiteral("pageTitle"));
    // Empty at first; updateHeader fills it with the document title or the page address.
    m_subtitle = new TextLabel(QString(), 12, Palette::muted(), QFont::Normal, header);
    m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles);
    row->addStretch(1);

    m_loading = new Spinner(0.7, header);
    m_loading->setObjectName(QStringLiteral("loadingIndicator"));
    row->addWidget(m_loading);

    // Back and reload show only an icon: their text is empty and the tooltip carries the label.
    m_back = new StyledButton(SecondaryButton(true), QString(), header);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setSymbol(QStringLiteral("chevron.left"));
    m_back->setToolTip(QStringLiteral("后退"));
    m_reload = new StyledButton(SecondaryButton(true), QString(), header);
    m_reload->setObjectName(QStringLiteral("reloadButton"));
    m_reload->setSymbol(QStringLiteral("arrow.clockwise"));
    m_reload->setToolTip(QStringLiteral("刷新"));
    m_openInBrowser =
        new StyledButton(SecondaryButton(true), QStringLiteral("在浏览器打开"), header);
    m_openInBrowser->setObjectName(QStringLiteral("openInBrowserButton"));
    m_openInBrowser->setSymbol(QStringLiteral("safari"));
    for (StyledButton *button : {m_back, m_reload, m_openInBrowser})
        row->addWidget(button);
    connect(m_back, &StyledButton::clicked, this, &WebPageView::goBack);
    connect(m_reload, &StyledButton::clicked, this, &WebPageView::reload);
    connect(m_openInBrowser, &StyledButton::clicked, this, &WebPageView::openInBrowser);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return header;
}

QWidget *WebPageView::makeLoginPrompt()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(28, 22, 28, 22);
    layout->setSpacing(14);
    auto *note = new TextLabel(QStringLiteral("登录后可以直接在这里") + WebPages::title(m_page) +
                                   QStringLiteral("。"),
                               13, Palette::muted(), QFont::Normal, column);
    note->setObjectName(QStringLiteral("loginNote"));
    layout->addWidget(note, 0, Qt::AlignLeft);
    // The card takes the width it may have (up to its own maximum) from the
    // left edge.
    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->addWidget(new LoginCard(m_model, column), 1);
    cardRow->addStretch(0);
    layout->addLayout(cardRow);
    layout->addStretch(1);
    auto *scroll = new PageScroll(column);
    scroll->setObjectName(QStringLiteral("loginPrompt"));
    return scroll;
}

QWidget *WebPageView::makePlaceholder()
{
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("webSnapshotPlaceholder"));
    // Auto-fill with a white Window colour makes the placeholder paint an opaque white area
    // instead of the parent's background.
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    area->setPalette(palette);
    auto *layout = new QVBoxLayout(area);
    auto *text =
        new TextLabel(QStringLiteral("（网页：") + WebPages::address(m_page) + QStringLiteral("）"),
                      13, Palette::muted(), QFont::Normal, area);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return area;
}

void WebPageView::updateContent(bool force)
{
    Content content = Content::webView;
    // Order matters: a logged-out account page shows the login prompt even in snapshot mode or
    // with an unusable address. Only after that do snapshot mode or a non-web address choose the
    // placeholder.
    if (WebPages::needsAuth(m_page) && !m_model.loggedIn())
        content = Content::loginPrompt;
    else if (SNAPSHOT_MODE() || !isWebAddress(WebPages::address(m_page)))
        content = Content::placeholder;
    // The key is the enum value, a colon, then identity. With the declared order, loginPrompt,
    // placeholder and webView are 0, 1 and 2, so a logged-in web view gives "2:" followed by the
    // page's raw value and the token.
    const QString key = QString::number(static_cast<int>(content)) + u':' + identity();
    // force matters only for the web view: a forced call while the prompt or placeholder is shown
    // with an unchanged key returns below without rebuilding.
    const bool rebuildWeb = force && content == Content::webView;
    if (m_shown && key == m_shownKey && !rebuildWeb)
        return;

    // An old web view goes at once, before a new one and before a retired
    // profile. The login card may be inside its own login call right now:
    // it goes from the event loop.
    if (qobject_cast<WebContainer *>(m_shown.data())) {
        delete m_shown;
    } else if (m_shown) {
        // Hidden at once so the old widget does not show beside the new one until its deferred
        // deletion runs.
        m_shown->hide();
        m_shown->deleteLater();
    }
    m_content = content;
    m_shownKey = key;
    switch (content) {
    case Content::loginPrompt:
        m_shown = makeLoginPrompt();
        break;
    case Content::placeholder:
        m_shown = makePlaceholder();
        break;
    case Content::webView: {
        const auto &session = m_model.session();
        QPointer<AppModel> model(&m_model);
        // Only account pages receive the session, so other pages never get the token. The callback
        // holds a guarded model pointer, so a refresh that runs after the model is gone does
        // nothing.
        m_shown = new WebContainer(QUrl(WebPages::address(m_page)),
                                   WebPages::needsAuth(m_page) ? session : std::nullopt,
                                   m_model.userJSON(), m_web, [model] { refreshAccount(model); });
        break;
    }
    }
    // Stretch factor 1 lets the new content fill the body.
    m_body->addWidget(m_shown, 1);
    updateHeader();
}

void WebPageView::updateHeader()
{
    // An empty document title falls back to the configured page address.
    m_subtitle->setText(m_web->title().isEmpty() ? WebPages::address(m_page) : m_web->title());
    m_loading->setVisible(m_web->loading());
    m_back->setEnabled(m_web->canGoBack());
}

void WebPageView::goBack()
{
    // Without a live web view (prompt, placeholder, or a view already destroyed), back and reload
    // do nothing.
    if (QWebEngineView *view = m_web->view())
        view->back();
}

void WebPageView::reload()
{
    if (QWebEngineView *view = m_web->view())
        view->reload();
}

void WebPageView::openInBrowser()
{
    QWebEngineView *view = m_web->view();
    // The view's current address is preferred, fully percent-encoded for the desktop; with no view
    // or an empty address, the configured page address is opened instead.
    const QUrl current = view ? view->url() : QUrl();
    openURL(current.isEmpty() ? WebPages::address(m_page) : current.toString(QUrl::FullyEncoded));
}

void WebPageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time an account page is shown, the account is reloaded in the background; showing the
    // page does not wait for it.
    if (WebPages::needsAuth(m_page))
        refreshKeys();
}

void WebPageView::refreshKeys()
{
    // The model's address converts to a guarded pointer; the task is started and not awaited.
    refreshAccount(&m_model);
}

QWidget *makeWebPageView(WebPage page, AppModel &model, QWidget *parent)
{
    return new WebPageView(page, model, parent);
}
