/*
 * Checks the sidebar's pure helpers for a tool row. toolRowFacts picks an optional badge and an
 * optional pill word from three flags, and action2Tooltip builds a pill's tooltip from that word
 * and a tool name.
 */
#include "ui/sidebar/Sidebar.h"
#include "ui/sidebar/SidebarRow.h"

#include <gtest/gtest.h>

// The badge needs installed and connected; the pill shows only when missing.
TEST(SidebarFactsTest, BadgeAndQuickAction)
{
    using F = Sidebar::ToolRowFacts;
    const QString badge = QStringLiteral("已接入");
    EXPECT_EQ(Sidebar::toolRowFacts(true, true, true), (F{badge, std::nullopt}));
    EXPECT_EQ(Sidebar::toolRowFacts(true, false, true), (F{std::nullopt, std::nullopt}));
    EXPECT_EQ(Sidebar::toolRowFacts(false, true, true), (F{std::nullopt, QStringLiteral("安装")}));
    EXPECT_EQ(Sidebar::toolRowFacts(false, false, false),
              (F{std::nullopt, QStringLiteral("下载")}));
    // Only 安装 gets the 一键 prefix; 下载 is used as it stands.
    EXPECT_EQ(SidebarRow::action2Tooltip(QStringLiteral("安装"), QStringLiteral("Codex")),
              QStringLiteral("一键安装 Codex"));
    EXPECT_EQ(SidebarRow::action2Tooltip(QStringLiteral("下载"), QStringLiteral("Codex")),
              QStringLiteral("下载 Codex"));
}
