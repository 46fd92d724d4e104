#include "tests/window/WindowTour.h"

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <QCoroTimer>

#include "account/model/AppModel.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/window/RootView.h"
#include "updater/Updater.h"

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

// Without a keyboard (QORVEX_TOUR_NO_KEYS set) nothing is typed or pressed.
bool withKeys()
{
    return qEnvironmentVariableIsEmpty("QORVEX_TOUR_NO_KEYS");
}

void typeInto(QLineEdit *field, const QString &text)
{
    if (withKeys())
        QTest::keyClicks(field, text);
    else
        field->setText(text);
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
    // The whole screen: what a user would see (under Wayland only the
    // compositor can take it; where it offers no capture, the window's own
    // picture stands in).
    if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    else if (QProcess::execute(QStringLiteral("grim"), {path}) != 0)
        m_window->grab().save(path);
    say(QStringLiteral("shot ") + path);
}

QCoro::Task<> WindowTour::logInAndApply()
{
    // Log in through the login card of the Claude Code page.
    auto *email = find<QLineEdit>(QStringLiteral("emailField"));
    auto *password = find<QLineEdit>(QStringLiteral("passwordField"));
    if (email && password) {
        // Qt's Wayland plugin crashes on a synthetic event into a field on a
        // compositor without a seat (headless weston): there the text is set.
        email->setFocus(Qt::MouseFocusReason);
        typeInto(email, m_email);
        password->setFocus(Qt::MouseFocusReason);
        typeInto(password, m_password);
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
}

QCoro::Task<> WindowTour::shootSheet(const QString &name)
{
    const auto *host = m_window->findChild<SheetHost *>();
    if (!co_await until([host] { return host && host->current(); }))
        say(QStringLiteral("  no sheet for ") + name);
    co_await shoot(name);
    // Tab goes round the sheet; the focus ring shows where.
    if (withKeys()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        co_await shoot(name + QStringLiteral("-tab"));
    }
    if (host && host->current()) {
        if (withKeys())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            host->current()->reject();
    }
    co_await until([host] { return !host || !host->current(); });
}

QCoro::Task<> WindowTour::runSheets(Updater &updater)
{
    co_await until([this] { return m_window->isVisible(); });
    co_await pause(800);
    co_await logInAndApply();
    UpdateInfo update;
    update.version = QStringLiteral("1.4.0");
    update.notes = {
        QStringLiteral("工具页和密钥页的弹窗改为在窗口内显示，更清楚地标明是哪个窗口在等你操作。"),
        QStringLiteral("修复若干问题。")};
    // The window's size, its minimum, and lower still, as on a screen too
    // small for the minimum (where the shell lowers it).
    for (const QSize size : {QSize(), QSize(900, 620), QSize(900, 460)}) {
        const QString suffix = size.isEmpty()         ? QString()
                               : size.height() == 620 ? QStringLiteral("-minimum")
                                                      : QStringLiteral("-low");
        if (size.height() < 620)
            m_window->findChild<RootView *>()->setMinimumSize(size);
        if (!size.isEmpty())
            m_window->resize(size);
        m_model.setPage(Page::ofTool(Tool::claudeCode));
        co_await pause(300);
        clickOn(find<QAbstractButton>(QStringLiteral("restoreButton")));
        co_await shootSheet(QStringLiteral("restore") + suffix);

        m_model.setPage(Page::keys());
        co_await pause(300);
        clickOn(find<QAbstractButton>(QStringLiteral("createKeyButton")));
        co_await pause(600); // the groups arrive
        co_await shootSheet(QStringLiteral("create-key") + suffix);

        updater.setAvailable(update);
        updater.setPhase(Updater::Phase::idle());
        updater.setShowDialog(true);
        co_await shootSheet(QStringLiteral("update") + suffix);
        updater.setPhase(Updater::Phase::downloading(0.42));
        updater.setShowDialog(true);
        co_await shoot(QStringLiteral("update-downloading") + suffix);
        updater.setPhase(Updater::Phase::idle());
        updater.setShowDialog(false);

        // A web page's confirmation looks like this (the web console itself
        // is tested with the engine).
        m_model.setPage(Page::ofWeb(WebPage::purchase));
        co_await pause(1500);
        QWidget *page = m_window->findChild<SheetHost *>()->parentWidget();
        auto *confirm = new AlertSheet(QStringLiteral("确认支付？"), {}, page);
        confirm->addButton(SecondaryButton(true), QStringLiteral("取消"), Sheet::Rejected);
        StyledButton *ok =
            confirm->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
        confirm->setDefaultButton(ok);
        confirm->setFirstFocus(ok);
        connect(confirm, &Sheet::finished, confirm, &QObject::deleteLater);
        confirm->open();
        co_await shootSheet(QStringLiteral("web-confirm") + suffix);
    }
    say(QStringLiteral("sheets done"));
    QApplication::quit();
}

QCoro::Task<> WindowTour::run()
{
    co_await until([this] { return m_window->isVisible(); });
    co_await pause(800);
    co_await shoot(QStringLiteral("start"));
    co_await logInAndApply();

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
