#include "tests/window/WindowTour.h"

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <QCoroTimer>

#include "account/model/AppModel.h"

namespace {

QCoro::Task<> pause(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Clicks the middle of the widget with the mouse.
void clickOn(QWidget *widget)
{
    if (!widget) {
        say(QStringLiteral("  (nothing to click)"));
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

WindowTour::WindowTour(QWidget *window, AppModel &model, QString folder, QString email,
                       QString password)
    : QObject(window)
    , m_window(window)
    , m_model(model)
    , m_folder(std::move(folder))
    , m_email(std::move(email))
    , m_password(std::move(password))
{
    QDir().mkpath(m_folder);
}

template <typename T> T *WindowTour::find(const QString &name) const
{
    for (T *candidate : m_window->findChildren<T *>(name)) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

QCoro::Task<bool> WindowTour::until(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            co_return false;
        co_await pause(50);
    }
    co_return true;
}

QCoro::Task<> WindowTour::shoot(const QString &name)
{
    co_await pause(400); // banners and animations settle
    const QString path = QStringLiteral("%1/%2-%3.png")
                             .arg(m_folder)
                             .arg(++m_shots, 2, 10, QLatin1Char('0'))
                             .arg(name);
    // The whole X screen: what a user would see.
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    say(QStringLiteral("shot ") + path);
}

QCoro::Task<> WindowTour::run()
{
    co_await until([this] { return m_window->isVisible(); });
    co_await pause(800);
    co_await shoot(QStringLiteral("start"));

    // Log in through the login card of the Claude Code page.
    auto *email = find<QLineEdit>(QStringLiteral("emailField"));
    auto *password = find<QLineEdit>(QStringLiteral("passwordField"));
    if (email && password) {
        clickOn(email);
        QTest::keyClicks(email, m_email);
        clickOn(password);
        QTest::keyClicks(password, m_password);
        co_await shoot(QStringLiteral("login-typed"));
        clickOn(find<QAbstractButton>(QStringLiteral("loginButton")));
    }
    if (!co_await until([this] { return m_model.loggedIn() && !m_model.keys().isEmpty(); }))
        say(QStringLiteral("  login did not finish"));
    co_await pause(1500); // the one-click setup may run after the login
    co_await shoot(QStringLiteral("logged-in"));

    // Apply the first fitting key to Claude Code.
    m_model.setPage(Page::ofTool(Tool::claudeCode));
    co_await pause(300);
    clickOn(find<QAbstractButton>(QStringLiteral("applyButton")));
    co_await until([this] { return m_model.statuses().value(Tool::claudeCode).connected; });
    co_await shoot(QStringLiteral("claude-code-applied"));

    // Every other page, through the sidebar.
    for (Tool tool : Tools::allCases) {
        if (tool == Tool::claudeCode)
            continue;
        clickOn(find<QWidget>(QStringLiteral("toolRow_") + Tools::rawValue(tool)));
        co_await shoot(QStringLiteral("tool-") + Tools::rawValue(tool));
    }
    clickOn(find<QWidget>(QStringLiteral("keysRow")));
    co_await shoot(QStringLiteral("keys"));
    for (WebPage page : WebPages::allCases) {
        clickOn(find<QWidget>(QStringLiteral("webRow_") + WebPages::rawValue(page)));
        co_await shoot(QStringLiteral("web-") + WebPages::rawValue(page));
    }

    // The account menu and a tooltip, in the window's palette.
    if (auto *menu = m_window->findChild<QMenu *>(QStringLiteral("accountMenu"))) {
        auto *button = find<QWidget>(QStringLiteral("accountMenuButton"));
        menu->popup(button ? button->mapToGlobal(QPoint(0, -menu->sizeHint().height()))
                           : QPoint(20, 400));
        menu->setActiveAction(menu->actions().value(1));
        co_await shoot(QStringLiteral("account-menu"));
        menu->hide();
    }
    clickOn(find<QWidget>(QStringLiteral("keysRow")));
    co_await pause(200);
    if (auto *copy = find<QWidget>(QStringLiteral("copyButton"))) {
        QToolTip::showText(copy->mapToGlobal(copy->rect().bottomLeft()), copy->toolTip(), copy);
        co_await shoot(QStringLiteral("tooltip"));
        QToolTip::hideText();
    }

    // The address editor and the smallest window.
    clickOn(find<QWidget>(QStringLiteral("toolRow_codex")));
    co_await pause(200);
    clickOn(find<QAbstractButton>(QStringLiteral("editBaseButton")));
    co_await shoot(QStringLiteral("codex-address-editor"));
    m_window->resize(900, 620);
    co_await shoot(QStringLiteral("minimum-size"));
    say(QStringLiteral("tour done"));
    QApplication::quit();
}
