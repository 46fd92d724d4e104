#include "webconsole/WebContainer.h"

#include <csignal>
#include <functional>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWebEngineHistory>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "tests/webconsole/webengine/UrlRecorder.h"
#include "tests/webconsole/webengine/WebTestEnvironment.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/InputField.h"
#include "ui/vocabulary/StyledButton.h"
#include "webconsole/WebState.h"

namespace {

using namespace std::chrono_literals;
using WebTest::evaluate;
using WebTest::whenShown;

// A container on one page of the site, shown and loaded, reporting into its
// own state and counting its onFinish calls.
class Container
{
public:
    explicit Container(const QString &path, const std::optional<Session> &session = std::nullopt)
        : m_container(std::make_unique<WebContainer>(QUrl(WebTest::site().url() + path), session,
                                                     std::nullopt, &state, [this] { ++finished; }))
    {
        m_container->resize(900, 700);
        m_container->show();
        loaded = WebTest::waitForLoad(page());
    }

    WebContainer::Coordinator *page() const { return m_container->coordinator(); }
    QWebEngineView *view() const { return m_container->view(); }
    QString path() const { return page()->url().path(); }

    WebState state;
    int finished = 0;
    bool loaded = false;

private:
    std::unique_ptr<WebContainer> m_container;
};

Session session(const QString &accessToken)
{
    Session s;
    s.accessToken = accessToken;
    s.refreshToken = QStringLiteral("refresh-never-in-page");
    s.email = QStringLiteral("user@example.com");
    return s;
}

// With a session the bridge runs at document creation in the main frame and
// the page's local storage holds the access token; without one no script is
// added.
TEST(WebContainer, BridgeScriptOnlyWithSession)
{
    Container withLogin(QStringLiteral("/purchase"), session(QStringLiteral("token-one")));
    ASSERT_TRUE(withLogin.loaded);
    const QList<QWebEngineScript> scripts =
        withLogin.page()->scripts().find(WebContainer::bridgeScriptName());
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.first().injectionPoint(), QWebEngineScript::DocumentCreation);
    EXPECT_FALSE(scripts.first().runsOnSubFrames());
    EXPECT_EQ(evaluate(withLogin.page(), QStringLiteral("localStorage.getItem('auth_token')")),
              QStringLiteral("token-one"));
    EXPECT_EQ(evaluate(withLogin.page(), QStringLiteral("localStorage.getItem('refresh_token')")),
              QVariant());

    Container withoutLogin(QStringLiteral("/docs/"));
    ASSERT_TRUE(withoutLogin.loaded);
    EXPECT_TRUE(withoutLogin.page()->scripts().toList().isEmpty());
}

// A user's click on a mail link hands it to the desktop and the page stays;
// the same link followed by a script, and a file link even when clicked,
// are never handed on.
TEST(WebContainer, NonWebSchemesOnlyFromAUsersClick)
{
    UrlRecorder desktop;
    Container links(QStringLiteral("/web/links"));
    ASSERT_TRUE(links.loaded);

    WebTest::click(links.view(), QStringLiteral("mail"));
    ASSERT_TRUE(WebTest::waitFor([&] { return !desktop.opened().isEmpty(); }));
    EXPECT_EQ(desktop.opened(), QList<QUrl>{QUrl(QStringLiteral("mailto:support@example.com"))});

    evaluate(links.page(), QStringLiteral("location.href='mailto:script@example.com'"));
    WebTest::click(links.view(), QStringLiteral("file"));
    evaluate(links.page(), QStringLiteral("location.href='file:///etc/hostname'"));
    QTest::qWait(500);
    EXPECT_EQ(desktop.opened().size(), 1);
    EXPECT_EQ(links.path(), QStringLiteral("/web/links"));
}

// New-window requests never make a second view: an external link clicked by
// the user opens in the browser; the same address opened by a script, and a
// link to the site's own host, load in this view.
TEST(WebContainer, NewWindowRequests)
{
    UrlRecorder desktop;
    Container links(QStringLiteral("/web/links"));
    ASSERT_TRUE(links.loaded);
    // The links page names the site's own service by its other host name.
    const QUrl otherDocs(QStringLiteral("http://localhost:") +
                         QString::number(WebTest::site().port()) + QStringLiteral("/docs/"));

    WebTest::click(links.view(), QStringLiteral("otherWindow"));
    ASSERT_TRUE(WebTest::waitFor([&] { return !desktop.opened().isEmpty(); }));
    EXPECT_EQ(desktop.opened(), QList<QUrl>{otherDocs});
    EXPECT_EQ(links.path(), QStringLiteral("/web/links"));

    evaluate(links.page(), QStringLiteral("document.getElementById('openOther').click()"));
    ASSERT_TRUE(WebTest::waitFor([&] { return links.page()->url() == otherDocs; }));
    EXPECT_EQ(desktop.opened().size(), 1);

    links.page()->load(QUrl(WebTest::site().url() + QStringLiteral("/web/links")));
    ASSERT_TRUE(WebTest::waitForLoad(links.page()));
    WebTest::click(links.view(), QStringLiteral("sameWindow"));
    ASSERT_TRUE(WebTest::waitFor([&] { return links.path() == QStringLiteral("/docs/"); }));
    EXPECT_EQ(links.page()->url().host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(desktop.opened().size(), 1);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);
}

// A finished load of the orders or a payment result calls onFinish once;
// other pages do not.
TEST(WebContainer, FinishedNavigationRefreshesOnOrdersAndPaymentResult)
{
    struct Case
    {
        const char *path;
        int calls;
    };
    for (const Case &c : {Case{"/orders", 1}, Case{"/payment/result", 1}, Case{"/docs/", 0},
                          Case{"/purchase", 0}}) {
        Container container(QString::fromUtf8(c.path));
        ASSERT_TRUE(container.loaded) << c.path;
        QTest::qWait(50);
        EXPECT_EQ(container.finished, c.calls) << c.path;
    }
}

// The state follows the page: title once the document has one, back history
// after a second page, loading during a load.
TEST(WebContainer, StateFollowsTheWebView)
{
    Container container(QStringLiteral("/docs/"));
    ASSERT_TRUE(container.loaded);
    ASSERT_TRUE(WebTest::waitFor([&] { return !container.state.title().isEmpty(); }));
    EXPECT_EQ(container.state.title(), QStringLiteral("接入文档"));
    EXPECT_FALSE(container.state.canGoBack());
    EXPECT_EQ(container.state.view(), container.view());

    WebTest::site().script(
        "GET", QStringLiteral("/contact/"),
        StandInService::Reply::raw(200, "<html><body>untitled</body></html>").after(400ms), 1);
    bool sawLoading = false;
    QObject::connect(&container.state, &WebState::loadingChanged,
                     [&] { sawLoading = sawLoading || container.state.loading(); });
    container.page()->load(QUrl(WebTest::site().url() + QStringLiteral("/contact/")));
    ASSERT_TRUE(WebTest::waitForLoad(container.page()));
    ASSERT_TRUE(WebTest::waitFor([&] { return container.state.canGoBack(); }));
    EXPECT_TRUE(sawLoading);
    EXPECT_TRUE(WebTest::waitFor([&] { return !container.state.loading(); }));
    EXPECT_EQ(container.state.title(), QString());
}

// A load that outlasts the time-out is stopped: it fails long before the
// service would answer.
TEST(WebContainer, SlowLoadStopsAtTimeout)
{
    WebContainer::Coordinator::setLoadTimeout(300ms);
    WebTest::site().script("GET", QStringLiteral("/orders"),
                           StandInService::Reply::raw(200, "<html></html>").after(60s), 1);
    WebState state;
    int finished = 0;
    WebContainer container(QUrl(WebTest::site().url() + QStringLiteral("/orders")), std::nullopt,
                           std::nullopt, &state, [&] { ++finished; });
    std::optional<bool> outcome;
    QObject::connect(container.coordinator(), &QWebEnginePage::loadFinished,
                     [&](bool ok) { outcome = ok; });
    container.show();
    EXPECT_TRUE(WebTest::waitFor([&] { return outcome.has_value(); }, 20s));
    WebContainer::Coordinator::setLoadTimeout(WebContainer::Coordinator::defaultLoadTimeout);
    WebTest::site().clearScripts();
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(WebTest::waitFor([&] { return !state.loading(); }));
}

// The messages of the web engine's "js" logging category that reach the
// application's output while it lives.
class ConsoleOutput
{
public:
    ConsoleOutput() { s_previous = qInstallMessageHandler(&ConsoleOutput::record); }
    ~ConsoleOutput() { qInstallMessageHandler(s_previous); }
    Q_DISABLE_COPY_MOVE(ConsoleOutput)

    static QStringList lines() { return s_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (context.category && qstrcmp(context.category, "js") == 0)
            s_lines.append(text);
        else
            s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// A page's console lines never reach the application's output.
TEST(WebContainer, PageConsoleStaysOutOfTheOutput)
{
    const ConsoleOutput output;
    Container console(QStringLiteral("/web/console"));
    ASSERT_TRUE(console.loaded);
    ASSERT_TRUE(
        evaluate(console.page(), QStringLiteral("window.consoleWritten === true")).toBool());

    QTest::qWait(300);
    EXPECT_EQ(output.lines().join(u'|').toStdString(), "");

    // The same page in a plain web page does write them: what is recorded
    // above would have shown them.
    QWebEnginePage plain(console.page()->profile());
    plain.load(QUrl(WebTest::site().url() + QStringLiteral("/web/console")));
    ASSERT_TRUE(WebTest::waitForLoad(&plain));
    EXPECT_TRUE(WebTest::waitFor(
        [&] { return output.lines().contains(QStringLiteral("page console: error line")); }));
}

// Answers the next alert sheet by clicking the named button, and records
// its drawn lines (who asks, then the page's message), the titles of its
// buttons in their order and whether it showed inside the web view's window.
struct BoxAnswer
{
    QString text;
    QString message;
    QStringList buttons;
    bool inWindow = false;
};

void answerNextBox(const QString &buttonName, BoxAnswer &seen, const QWidget *window)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, buttonName, &seen, window] {
        AlertSheet *box = nullptr;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *sheet = qobject_cast<AlertSheet *>(widget); sheet && sheet->isOpen())
                box = sheet;
        if (!box || !box->isVisible())
            return;
        seen.text = box->text();
        seen.message = box->informativeText();
        seen.inWindow = window->isAncestorOf(box) && box->hosted();
        // Shown in reading order, left to right; the primary one last.
        for (StyledButton *button : box->buttons())
            seen.buttons.append(button->text());
        auto *button = box->findChild<QAbstractButton *>(buttonName);
        if (!button)
            button = box->buttons().value(0);
        button->click();
        poll->deleteLater();
    });
    poll->start();
}

// A page's alert and confirm are sheets of the window that say first which
// site asks, then the page's message.
TEST(WebContainer, AlertAndConfirmAsSheets)
{
    Container links(QStringLiteral("/web/links"));
    ASSERT_TRUE(links.loaded);
    const QString who = QStringLiteral("127.0.0.1:") + QString::number(WebTest::site().port()) +
                        QStringLiteral(" 显示");

    BoxAnswer alert;
    answerNextBox(QString(), alert, links.view()->window());
    WebTest::click(links.view(), QStringLiteral("alert"));
    ASSERT_TRUE(WebTest::waitFor([&] {
        return evaluate(links.page(), QStringLiteral("window.alerted === true")).toBool();
    }));
    EXPECT_EQ(alert.text, who);
    EXPECT_EQ(alert.message, QStringLiteral("充值成功"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(alert.inWindow);

    for (const auto &[buttonName, answer] :
         {std::pair{"cancelButton", false}, std::pair{"confirmButton", true}}) {
        BoxAnswer confirm;
        answerNextBox(QString::fromUtf8(buttonName), confirm, links.view()->window());
        evaluate(links.page(), QStringLiteral("window.confirmed = undefined"));
        WebTest::click(links.view(), QStringLiteral("confirm"));
        ASSERT_TRUE(WebTest::waitFor([&] {
            return evaluate(links.page(), QStringLiteral("typeof window.confirmed")) ==
                   QStringLiteral("boolean");
        }));
        EXPECT_EQ(evaluate(links.page(), QStringLiteral("window.confirmed")).toBool(), answer);
        EXPECT_EQ(confirm.text, who);
        EXPECT_EQ(confirm.message, QStringLiteral("确认支付？"));
        EXPECT_EQ(confirm.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        EXPECT_TRUE(confirm.inWindow);
    }
}

} // namespace

namespace {

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("-");
}

QStringList buttonTexts(const AlertSheet *sheet)
{
    QStringList texts;
    for (const StyledButton *button : sheet->buttons())
        texts.append(button->text());
    return texts;
}

// A prompt is a sheet of the window named by who asks, with who asks drawn
// above the page's question, a field holding its first answer (focused),
// 取消 and 确定: 确定 (or Return) gives the page the text, 取消 gives it null.
// An alert is named the same way.
TEST(WebContainer, PromptAsASheet)
{
    Container dialogs(QStringLiteral("/web/dialogs"));
    ASSERT_TRUE(dialogs.loaded);
    const QString who = QStringLiteral("127.0.0.1:") + QString::number(WebTest::site().port()) +
                        QStringLiteral(" 显示");

    for (const bool confirm : {true, false}) {
        struct
        {
            bool inWindow = false;
            QString title, drawn, text, focus, value;
            QStringList buttons;
        } seen;
        whenShown(QStringLiteral("webPrompt"), [&](AlertSheet *sheet) {
            seen.inWindow = dialogs.view()->window()->isAncestorOf(sheet);
            seen.title = sheet->title();
            const auto *first = sheet->findChild<QLabel *>(QStringLiteral("alertText"));
            seen.drawn = first->isVisible() ? first->text() : QString();
            seen.text = sheet->informativeText();
            seen.buttons = buttonTexts(sheet);
            seen.focus = focusName();
            seen.value = sheet->textField()->text();
            sheet->textField()->setText(QStringLiteral("小红"));
            if (confirm)
                QTest::keyClick(sheet->textField(), Qt::Key_Return);
            else
                sheet->findChild<QAbstractButton *>(QStringLiteral("cancelButton"))->click();
        });
        evaluate(dialogs.page(), QStringLiteral("window.prompted = false"));
        WebTest::click(dialogs.view(), QStringLiteral("prompt"));
        ASSERT_TRUE(WebTest::waitFor(
            [&] { return evaluate(dialogs.page(), QStringLiteral("window.prompted")).toBool(); }));
        EXPECT_TRUE(seen.inWindow);
        EXPECT_EQ(seen.title, who);
        EXPECT_EQ(seen.drawn, who);
        EXPECT_EQ(seen.text, QStringLiteral("你的名字？"));
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        EXPECT_EQ(seen.focus, QStringLiteral("promptField"));
        EXPECT_EQ(seen.value, QStringLiteral("小明"));
        EXPECT_EQ(evaluate(dialogs.page(), QStringLiteral("String(window.answer)")),
                  confirm ? QStringLiteral("小红") : QStringLiteral("null"));
    }

    QString alertTitle;
    QString alertText;
    whenShown(QStringLiteral("webAlert"), [&](AlertSheet *sheet) {
        alertTitle = sheet->title();
        alertText = sheet->informativeText();
        sheet->buttons().constLast()->click();
    });
    WebTest::click(dialogs.view(), QStringLiteral("longAlert"));
    ASSERT_TRUE(WebTest::waitFor([&] {
        return evaluate(dialogs.page(), QStringLiteral("window.alerted === true")).toBool();
    }));
    EXPECT_EQ(alertTitle, who);
    EXPECT_TRUE(alertText.startsWith(QStringLiteral("第 1 行"))) << qPrintable(alertText);
}

// A page that asks before it is left asks through a sheet in Chinese that
// opens on 留下: Return (like Escape) keeps the page and what was typed in
// it, 离开 lets the navigation go on.
TEST(WebContainer, LeavePageQuestionAsASheet)
{
    Container dialogs(QStringLiteral("/web/dialogs"));
    ASSERT_TRUE(dialogs.loaded);
    const QUrl elsewhere(WebTest::site().url() + QStringLiteral("/docs/"));
    const auto interact = [&] {
        return WebTest::interact(dialogs.view(), QStringLiteral("draft"));
    };

    for (const Qt::Key answer : {Qt::Key_Return, Qt::Key_Escape}) {
        bool asked = false;
        QString text;
        QString why;
        QString focus;
        QStringList buttons;
        whenShown(QStringLiteral("webLeave"), [&](AlertSheet *sheet) {
            asked = true;
            text = sheet->text();
            why = sheet->informativeText();
            buttons = buttonTexts(sheet);
            focus = focusName();
            QTest::keyClick(QApplication::focusWidget(), answer);
        });
        ASSERT_TRUE(interact());
        dialogs.page()->load(elsewhere);
        ASSERT_TRUE(WebTest::waitFor([&] { return asked; }));
        EXPECT_EQ(text, QStringLiteral("要离开这个网页吗？"));
        EXPECT_EQ(why, QStringLiteral("你在 127.0.0.1:") + QString::number(WebTest::site().port()) +
                           QStringLiteral(" 上做的更改可能不会保存。"));
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("留下"), QStringLiteral("离开")}));
        EXPECT_EQ(focus, QStringLiteral("stayButton"));
        QTest::qWait(300);
        EXPECT_EQ(dialogs.path(), QStringLiteral("/web/dialogs"));
        EXPECT_EQ(
            evaluate(dialogs.page(), QStringLiteral("document.getElementById('draft').value")),
            QStringLiteral("还没保存的草稿"));
    }

    whenShown(QStringLiteral("webLeave"), [](AlertSheet *sheet) {
        sheet->findChild<QAbstractButton *>(QStringLiteral("leaveButton"))->click();
    });
    ASSERT_TRUE(interact());
    dialogs.page()->load(elsewhere);
    EXPECT_TRUE(WebTest::waitFor([&] { return dialogs.path() == QStringLiteral("/docs/"); }));
}

// A page's own confirm() in the words of the engine's leave-page question,
// in English or in Chinese, is the page's question: shown as its confirm,
// with who asks, and answered as the user chose.
TEST(WebContainer, PageConfirmInTheLeaveQuestionsWords)
{
    Container links(QStringLiteral("/web/links"));
    ASSERT_TRUE(links.loaded);
    const char *english =
        "Are you sure you want to leave this page? Changes that you made may not be saved.";
    // The words as the engine's Chinese translation has them.
    QTranslator engineChinese;
    ASSERT_TRUE(engineChinese.load(QLocale(QLocale::Chinese, QLocale::China),
                                   QStringLiteral("qtwebengine"), QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    const QString chinese = engineChinese.translate("QWebEnginePage", english);
    ASSERT_FALSE(chinese.isEmpty());
    for (const QString &words : {QString::fromUtf8(english), chinese}) {
        QString message;
        whenShown(QStringLiteral("webConfirm"), [&](AlertSheet *sheet) {
            message = sheet->informativeText();
            sheet->findChild<QAbstractButton *>(QStringLiteral("cancelButton"))->click();
        });
        evaluate(links.page(), QStringLiteral("window.answer = undefined;"
                                              "setTimeout(() => window.answer = confirm(%1), 0)")
                                   .arg(WebTest::jsString(words)));
        ASSERT_TRUE(WebTest::waitFor([&] {
            return evaluate(links.page(), QStringLiteral("typeof window.answer")) ==
                   QStringLiteral("boolean");
        })) << qPrintable(words);
        EXPECT_EQ(message, words);
        EXPECT_FALSE(evaluate(links.page(), QStringLiteral("window.answer")).toBool());
    }
}

// The render process ends while the page's confirm shows: the sheet closes
// as cancelled, and the page loads again afterwards.
TEST(WebContainer, DialogClosesWhenTheRenderProcessEnds)
{
    Container links(QStringLiteral("/web/links"));
    ASSERT_TRUE(links.loaded);
    bool ended = false;
    QObject::connect(links.page(), &QWebEnginePage::renderProcessTerminated, [&] { ended = true; });
    bool shown = false;
    whenShown(QStringLiteral("webConfirm"), [&](AlertSheet *) {
        shown = true;
        ::kill(static_cast<pid_t>(links.page()->renderProcessPid()), SIGKILL);
    });
    evaluate(links.page(), QStringLiteral("setTimeout(() => confirm('确认支付？'), 0)"));
    ASSERT_TRUE(WebTest::waitFor([&] { return shown && ended; }, 20s));
    EXPECT_TRUE(WebTest::waitFor([&] { return WebTest::openSheets() == 0; }));
    EXPECT_EQ(links.page()->dialog(), nullptr);
    links.page()->load(QUrl(WebTest::site().url() + QStringLiteral("/docs/")));
    EXPECT_TRUE(WebTest::waitForLoad(links.page()));
}

// The engine's own pages speak Chinese: the page shown for an address that
// cannot be reached.
TEST(WebContainer, EnginesOwnPagesInChinese)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    WebState state;
    WebContainer container(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), std::nullopt,
                           std::nullopt, &state, [] {});
    container.resize(800, 600);
    container.show();
    // One request at a time; an answer after the test ends finds its own copies.
    auto text = std::make_shared<QString>();
    auto asking = std::make_shared<bool>(false);
    EXPECT_TRUE(WebTest::waitFor([&] {
        if (!*asking) {
            *asking = true;
            container.coordinator()->toPlainText([text, asking](const QString &plain) {
                *text = plain;
                *asking = false;
            });
        }
        return text->contains(QStringLiteral("无法访问"));
    })) << qPrintable(*text);
}

} // namespace
