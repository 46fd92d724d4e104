#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "account/model/WebPage.h"
#include "ui/window/LeavablePage.h"

class AppModel;
class QVBoxLayout;
class Spinner;
class StyledButton;
class TextLabel;
class WebContainer;
class WebState;

// One service web page inside the window: a header with the page's title,
// the document's title (or the page's address), a loading indicator and
// back, reload and open-in-browser buttons; below it a login prompt for an
// account page while logged out, a placeholder in snapshot mode (or when the
// site setting is no web address), or the web view. The web view is rebuilt whenever the login
// changes (identity: the page and the access token), and when the web login is cleared.
// Asked before the window leaves it, its document may ask the user first.
class WebPageView final : public QWidget, public LeavablePage
{
    Q_OBJECT
    Q_INTERFACES(LeavablePage)

public:
    enum class Content
    {
        loginPrompt,
        placeholder,
        webView,
    };

    WebPageView(WebPage page, AppModel &model, QWidget *parent = nullptr);
    ~WebPageView() override;
    Q_DISABLE_COPY_MOVE(WebPageView)

    WebPage page() const { return m_page; }
    WebState *web() const { return m_web; }
    Content content() const { return m_content; }
    // The live container in the web view case, else nothing.
    WebContainer *container() const;
    // The page's raw value followed by the access token (nothing when
    // logged out).
    QString identity() const;

    void askToLeave(std::function<void(bool leave)> answer) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeLoginPrompt();
    QWidget *makePlaceholder();
    void updateContent(bool force = false);
    void updateHeader();
    void goBack();
    void reload();
    void openInBrowser();
    void refreshKeys();

    WebPage m_page;
    AppModel &m_model;
    WebState *m_web = nullptr;

    TextLabel *m_subtitle = nullptr;
    Spinner *m_loading = nullptr;
    StyledButton *m_back = nullptr;
    StyledButton *m_reload = nullptr;
    StyledButton *m_openInBrowser = nullptr;

    QVBoxLayout *m_body = nullptr;
    QPointer<QWidget> m_shown;
    Content m_content = Content::loginPrompt;
    QString m_shownKey;
};

// The web page view for the window's web-page factory.
QWidget *makeWebPageView(WebPage page, AppModel &model, QWidget *parent);
