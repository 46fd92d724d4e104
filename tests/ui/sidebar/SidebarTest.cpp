#include "ui/sidebar/Sidebar.h"

#include <QLabel>
#include <QMenu>

#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/sidebar/AccountFooter.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/vocabulary/BadgeLabel.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "updater/Updater.h"

class SidebarTest : public ViewTest
{
protected:
    Sidebar &sidebar()
    {
        m_sidebar = std::make_unique<Sidebar>(model(), m_updater);
        m_sidebar->resize(250, 720);
        settle(m_sidebar.get());
        return *m_sidebar;
    }
    SidebarRow *toolRow(Tool tool)
    {
        return child<SidebarRow>(m_sidebar.get(),
                                 QStringLiteral("toolRow_") + Tools::rawValue(tool));
    }
    static std::optional<QString> badgeOf(SidebarRow *row)
    {
        auto *badge = row->findChild<QLabel *>(QStringLiteral("rowBadge"));
        return badge->isVisibleTo(row) ? std::optional(badge->text()) : std::nullopt;
    }
    static std::optional<QString> pillOf(SidebarRow *row)
    {
        auto *pill = row->findChild<QAbstractButton *>(QStringLiteral("quickActionPill"));
        return pill->isVisibleTo(row) ? std::optional(pill->text()) : std::nullopt;
    }
    void TearDown() override
    {
        m_sidebar.reset();
        ViewTest::TearDown();
    }

    Updater m_updater;

private:
    std::unique_ptr<Sidebar> m_sidebar;
};

// The badge needs the tool installed and connected; a missing tool gets the
// install or download pill instead, even when it is connected.
TEST_F(SidebarTest, BadgesAndQuickActions)
{
    makeModel();
    install(Tool::codex);
    connect(Tool::codex);
    connect(Tool::claudeCode); // connected, not installed
    install(Tool::geminiCli);  // installed, not connected
    Sidebar &shown = sidebar();
    EXPECT_EQ(badgeOf(toolRow(Tool::codex)), QStringLiteral("已接入"));
    EXPECT_EQ(pillOf(toolRow(Tool::codex)), std::nullopt);
    EXPECT_EQ(badgeOf(toolRow(Tool::claudeCode)), std::nullopt);
    EXPECT_EQ(pillOf(toolRow(Tool::claudeCode)), QStringLiteral("安装"));
    EXPECT_EQ(badgeOf(toolRow(Tool::geminiCli)), std::nullopt);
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
    clickCentre(pill);
    EXPECT_EQ(platform.opened().size(), 1);
    EXPECT_EQ(model().page(), before);
}

// The selected row follows the model's page, and a click selects its page.
TEST_F(SidebarTest, SelectionFollowsThePage)
{
    makeModel();
    Sidebar &shown = sidebar();
    EXPECT_TRUE(toolRow(Tool::claudeCode)->isSelected());
    clickCentre(toolRow(Tool::codex));
    EXPECT_EQ(model().page(), Page::ofTool(Tool::codex));
    EXPECT_TRUE(toolRow(Tool::codex)->isSelected());
    EXPECT_FALSE(toolRow(Tool::claudeCode)->isSelected());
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
    EXPECT_TRUE(platform.opened().last().toString().endsWith(QStringLiteral("/dashboard")));
    service.clearRequests();
    footer->menu()->findChild<QAction *>(QStringLiteral("menuRefresh"))->trigger();
    EXPECT_TRUE(
        waitUntil([&] { return !service.requestsTo(QStringLiteral("/api/v1/keys")).isEmpty(); }));
    footer->menu()->findChild<QAction *>(QStringLiteral("menuLogout"))->trigger();
    EXPECT_FALSE(model().loggedIn());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(footer, QStringLiteral("signedOut")));
}
