/*
 * Builds a Sidebar at 250x720 on the fixture's model and an Updater, then checks what it shows and
 * how it reacts. The areas covered are tool-row badges and quick-action pills, row selection kept
 * in step with the model's page, the account footer and its menu before and after login, and what
 * assistive tools can read. Tool rows are found by the object name toolRow_ plus the tool's raw
 * value. The badge and pill helpers give nullopt for a hidden widget, so tests compare against an
 * optional text.
 */
#include "ui/sidebar/Sidebar.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "tests/ui/BridgeListening.h"
#include "tests/ui/FocusWalk.h"
#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/sidebar/AccountFooter.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/vocabulary/BadgeLabel.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "updater/Updater.h"

class SidebarTest : public ViewTest
{
protected:
    // Builds a fresh sidebar on each call, reading model(), so a test must make its model first.
    Sidebar &sidebar()
    {
        m_sidebar = std::make_unique<Sidebar>(model(), m_updater);
        m_sidebar->resize(250, 720);
        settle(m_sidebar.get());
        return *m_sidebar;
    }
    // Looks inside m_sidebar, so sidebar() must have been called before this.
    SidebarRow *toolRow(Tool tool)
    {
        return child<SidebarRow>(m_sidebar.get(),
                                 QStringLiteral("toolRow_") + Tools::rawValue(tool));
    }
    static std::optional<QString> badgeOf(SidebarRow *row)
    {
        auto *badge = row->findChild<QLabel *>(QStringLiteral("rowBadge"));
        // isVisibleTo(row) judges visibility within the row alone, so the answer does not depend
        // on the row being on screen.
        return badge->isVisibleTo(row) ? std::optional(badge->text()) : std::nullopt;
    }
    static std::optional<QString> pillOf(SidebarRow *row)
    {
        auto *pill = row->findChild<QAbstractButton *>(QStringLiteral("quickActionPill"));
        return pill->isVisibleTo(row) ? std::optional(pill->text()) : std::nullopt;
    }
    void TearDown() override
    {
        // Destroys the sidebar before the base teardown, while the model it was built on is still
        // there.
        m_sidebar.reset();
        ViewTest::TearDown();
    }

    // Declared before m_sidebar, so it is destroyed after every sidebar that holds it.
    Updater m_updater;

private:
    std::unique_ptr<Sidebar> m_sidebar;
};

// The badge needs the tool installed and connected; a missing tool gets the
// install or download pill instead, even when it is connected.
TEST_F(SidebarTest, BadgesAndQuickActions)
{
    makeModel();
    // Four states: Codex installed and connected, Claude Code only connected, Gemini CLI only
    // installed, and Claude Desktop neither.
    install(Tool::codex);
    connect(Tool::codex);
    connect(Tool::claudeCode); // connected, not installed
    install(Tool::geminiCli);  // installed, not connected
    Sidebar &shown = sidebar();
    EXPECT_EQ(badgeOf(toolRow(Tool::codex)), QStringLiteral("已接入"));
    EXPECT_EQ(pillOf(toolRow(Tool::codex)), std::nullopt);
    EXPECT_EQ(badgeOf(toolRow(Tool::claudeCode)), std::nullopt);
    // Connected but not installed: the missing install wins, giving a pill and no badge.
    EXPECT_EQ(pillOf(toolRow(Tool::claudeCode)), QStringLiteral("安装"));
    EXPECT_EQ(badgeOf(toolRow(Tool::geminiCli)), std::nullopt);
    // Installed but not connected gets neither a badge nor a pill.
    EXPECT_EQ(pillOf(toolRow(Tool::geminiCli)), std::nullopt);
    EXPECT_EQ(pillOf(toolRow(Tool::claudeDesktop)), QStringLiteral("下载"));
    auto *pill = toolRow(Tool::claudeDesktop)
                     ->findChild<QAbstractButton *>(QStringLiteral("quickActionPill"));
    EXPECT_EQ(pill->toolTip(), QStringLiteral("下载 Claude 桌面版"));
    // Every pill reads one word; a screen reader hears its tool too.
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("下载 Claude 桌面版"));
    EXPECT_EQ(toolRow(Tool::claudeCode)
                  ->findChild<QAbstractButton *>(QStringLiteral("quickActionPill"))
                  ->accessibleName(),
              QStringLiteral("安装 Claude Code"));
    renderWidget(&shown, QStringLiteral("Sidebar"), {250, 720});

    // The pill starts the download and leaves the page as it is.
    const Page before = model().page();
    // One click opens exactly one URL and leaves the page unchanged, so the click does not also
    // select the row.
    clickCentre(pill);
    EXPECT_EQ(platform.opened().size(), 1);
    EXPECT_EQ(model().page(), before);
}

// The selected row follows the model's page, and a click selects its page.
TEST_F(SidebarTest, SelectionFollowsThePage)
{
    makeModel();
    Sidebar &shown = sidebar();
    // With nothing chosen yet, the model's page is Claude Code's.
    EXPECT_TRUE(toolRow(Tool::claudeCode)->isSelected());
    clickCentre(toolRow(Tool::codex));
    EXPECT_EQ(model().page(), Page::ofTool(Tool::codex));
    EXPECT_TRUE(toolRow(Tool::codex)->isSelected());
    EXPECT_FALSE(toolRow(Tool::claudeCode)->isSelected());
    // A page set on the model, not by a click, also moves the selection.
    model().setPage(Page::keys());
    EXPECT_TRUE(child<SidebarRow>(&shown, QStringLiteral("keysRow"))->isSelected());
    EXPECT_FALSE(toolRow(Tool::codex)->isSelected());
    clickCentre(child<SidebarRow>(&shown, QStringLiteral("webRow_docs")));
    EXPECT_EQ(model().page(), Page::ofWeb(WebPage::docs));
    EXPECT_TRUE(shown.row(Page::ofWeb(WebPage::docs))->isSelected());
}

// Signed out: "未登录" and no menu. Signed in: e-mail, balance and the menu's
// items in order, each doing its job.
TEST_F(SidebarTest, AccountFooter)
{
    makeModel();
    Sidebar &shown = sidebar();
    auto *footer = child<AccountFooter>(&shown, QStringLiteral("accountFooter"));
    EXPECT_TRUE(shows(footer, QStringLiteral("signedOut")));
    EXPECT_EQ(footer->menu(), nullptr);

    logIn();
    EXPECT_EQ(child<ElidedLabel>(footer, QStringLiteral("footerEmail"))->fullText(),
              service.account().email);
    model().setBalance(23.47);
    EXPECT_EQ(child<QLabel>(footer, QStringLiteral("footerBalance"))->text(),
              QStringLiteral("余额 $23.47"));
    ASSERT_NE(footer->menu(), nullptr);
    QStringList items;
    for (QAction *action : footer->menu()->actions())
        items << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("刷新"), QStringLiteral("充值"),
                           QStringLiteral("我的订单"), QStringLiteral("在浏览器打开 qorvex 控制台"),
                           QStringLiteral("—"), QStringLiteral("退出登录")}));
    renderWidget(&shown, QStringLiteral("Sidebar-signedIn"), {250, 720});

    footer->menu()->findChild<QAction *>(QStringLiteral("menuPurchase"))->trigger();
    EXPECT_EQ(model().page(), Page::ofWeb(WebPage::purchase));
    footer->menu()->findChild<QAction *>(QStringLiteral("menuOrders"))->trigger();
    EXPECT_EQ(model().page(), Page::ofWeb(WebPage::orders));
    footer->menu()->findChild<QAction *>(QStringLiteral("menuConsole"))->trigger();
    ASSERT_FALSE(platform.opened().isEmpty());
    // Only the path is checked, so the site's base address does not matter.
    EXPECT_TRUE(platform.opened().last().toString().endsWith(QStringLiteral("/dashboard")));
    // Earlier key requests from the login are cleared, so the wait below sees only the refresh's
    // own request.
    service.clearRequests();
    footer->menu()->findChild<QAction *>(QStringLiteral("menuRefresh"))->trigger();
    EXPECT_TRUE(
        waitUntil([&] { return !service.requestsTo(QStringLiteral("/api/v1/keys")).isEmpty(); }));
    footer->menu()->findChild<QAction *>(QStringLiteral("menuLogout"))->trigger();
    EXPECT_FALSE(model().loggedIn());
    // Lets queued events run before the footer is checked again after logout.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(footer, QStringLiteral("signedOut")));
}

namespace {

// The text assistive tools could read from the object and everything under it.
QStringList readable(QAccessibleInterface *access)
{
    // Gathers name and description, then recurses into every child not marked invisible, the parts
    // an assistive tool would walk.
    QStringList texts{access->text(QAccessible::Name), access->text(QAccessible::Description)};
    for (int i = 0; i < access->childCount(); ++i)
        if (QAccessibleInterface *part = access->child(i); part && !part->state().invisible)
            texts += readable(part);
    return texts;
}

} // namespace

// The row of the page shown is the checked, selected one of the sidebar's
// page choices, as GTK's page switcher is read.
TEST_F(SidebarTest, CurrentRowIsSelectedForAssistiveTools)
{
    makeModel();
    Sidebar &shown = sidebar();
    auto selectedRows = [&] {
        QStringList names;
        for (SidebarRow *row : shown.findChildren<SidebarRow *>()) {
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(row);
            EXPECT_EQ(access->role(), QAccessible::RadioButton);
            EXPECT_TRUE(access->state().selectable);
            // Each row keeps checked equal to selected, so a reader sees one consistent current
            // choice.
            EXPECT_EQ(access->state().checked, access->state().selected);
            if (access->state().selected)
                names << access->text(QAccessible::Name);
        }
        return names;
    };
    EXPECT_EQ(selectedRows(), QStringList{QStringLiteral("Claude Code")});
    model().setPage(Page::keys());
    EXPECT_EQ(selectedRows(), QStringList{QStringLiteral("API 密钥")});
}

// Nothing under the sidebar reads an icon glyph, and the quick-action pill is
// read once: its tooltip does not come again as a description.
TEST_F(SidebarTest, IconsAreDrawingAndEachNameIsReadOnce)
{
    makeModel();
    Sidebar &shown = sidebar();
    const QStringList texts = readable(QAccessible::queryAccessibleInterface(&shown));
    for (const QString &text : texts)
        for (const QChar c : text)
            EXPECT_FALSE(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) << text.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("API 密钥")));
    const QList<SymbolLabel *> symbols = shown.findChildren<SymbolLabel *>();
    ASSERT_FALSE(symbols.isEmpty());
    for (SymbolLabel *symbol : symbols) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(symbol);
        // Symbol labels are hidden from assistive tools, with no name and no text interface to
        // read a glyph from.
        EXPECT_TRUE(access->state().invisible);
        EXPECT_TRUE(access->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(access->textInterface(), nullptr);
    }
    auto *pill = toolRow(Tool::claudeDesktop)
                     ->findChild<QAbstractButton *>(QStringLiteral("quickActionPill"));
    ASSERT_FALSE(pill->toolTip().isEmpty());
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(pill);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("下载 Claude 桌面版"));
    // An empty description means the tooltip, equal to the name, is not read a second time.
    EXPECT_TRUE(access->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(access->role(), QAccessible::Button);
    EXPECT_TRUE(access->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

// "…" opened from the keyboard starts on the menu's first item; opened by a
// click, no item is chosen for the pointer.
TEST_F(SidebarTest, AccountMenuFromTheKeyboardStartsOnItsFirstItem)
{
    makeModel();
    logIn();
    Sidebar &shown = sidebar();
    ASSERT_TRUE(activate(&shown));
    auto *footer = child<AccountFooter>(&shown, QStringLiteral("accountFooter"));
    auto *button = child<QToolButton>(footer, QStringLiteral("accountMenuButton"));
    QMenu *menu = footer->menu();
    ASSERT_NE(menu, nullptr);
    for (const bool keyboard : {true, false}) {
        QString active = QStringLiteral("-");
        // The menu may run its own event loop, so a timer parented to it reads the active action
        // after 200 ms and closes it. active stays "-" when no item was chosen.
        QTimer::singleShot(200, menu, [&] {
            if (QAction *action = menu->activeAction())
                active = action->text();
            menu->close();
        });
        if (keyboard) {
            button->setFocus(Qt::TabFocusReason);
            // Marks the window as having had a keyboard focus change, as a real Tab press would.
            shown.window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        // Opened by Space, the menu starts on 刷新; opened by a click, no item is active.
        EXPECT_EQ(active, keyboard ? QStringLiteral("刷新") : QStringLiteral("-")) << keyboard;
    }
}
