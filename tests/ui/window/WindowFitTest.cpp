#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "tests/ui/window/WindowFixture.h"
#include "ui/sidebar/AccountFooter.h"
#include "ui/sidebar/Sidebar.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/update/VersionRow.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "ui/vocabulary/PageHeader.h"
#include "ui/window/RootView.h"
#include "ui/window/WebPageFactory.h"
#include "updater/Updater.h"

// The window at its default size, measured as rendered: what the sidebar
// holds fits without scrolling, and Chinese text does not make anything
// taller than the same thing in Latin text.
using WindowFitTest = WindowTest;

// Logged in at 1040 × 720: every sidebar row lies whole inside the visible
// part of the list, the version row and the footer are below it inside the
// sidebar, and the list has nothing to scroll.
TEST_F(WindowFitTest, SidebarHoldsEverythingAtTheDefaultSize)
{
    loggedInModel().setBalance(23.47);
    RootView &view = window({1040, 720});
    renderWidget(&view, QStringLiteral("window-logged-in-1040x720"), {1040, 720});
    auto *sidebar = child<Sidebar>(&view, QStringLiteral("sidebar"));
    auto *rows = child<QScrollArea>(sidebar, QStringLiteral("sidebarRows"));
    EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0);
    const QRect visible = placed(rows->viewport(), sidebar);
    const auto all = sidebar->findChildren<SidebarRow *>();
    ASSERT_EQ(all.size(), 13);
    for (const SidebarRow *row : all)
        EXPECT_TRUE(visible.contains(placed(row, sidebar))) << row->objectName().toStdString();

    const QRect version = placed(child<VersionRow>(sidebar, QStringLiteral("versionRow")), sidebar);
    const QRect footer =
        placed(child<AccountFooter>(sidebar, QStringLiteral("accountFooter")), sidebar);
    EXPECT_GE(version.top(), visible.bottom());
    EXPECT_GE(footer.top(), version.bottom());
    EXPECT_LE(footer.bottom(), sidebar->rect().bottom());
    for (const char *name : {"footerEmail", "footerBalance"}) {
        const auto *line = child<QWidget>(sidebar, QString::fromLatin1(name));
        EXPECT_TRUE(sidebar->rect().contains(placed(line, sidebar))) << name;
        EXPECT_GE(line->height(), line->sizeHint().height()) << name;
    }
}

// At the default width a selected tool row, in its wider semibold title,
// shows the whole name of every installed tool.
TEST_F(WindowFitTest, SelectedRowKeepsTheWholeName)
{
    makeModel();
    for (Tool tool : Tools::allCases) {
        // MiniMax Code is found by its application's name: it keeps its pill.
        if (Tools::bundleID(tool) || Tools::cliName(tool))
            install(tool);
    }
    RootView &view = window({1040, 720});
    for (Tool tool : Tools::allCases) {
        model().setPage(Page::ofTool(tool));
        settle(&view);
        auto *row = child<SidebarRow>(&view, QStringLiteral("toolRow_") + Tools::rawValue(tool));
        auto *title = child<ElidedLabel>(row, QStringLiteral("rowTitle"));
        EXPECT_TRUE(row->isSelected());
        EXPECT_GE(title->width(), title->sizeHint().width()) << Tools::title(tool).toStdString();
    }
}

// Page headers are as tall for a Chinese title as for a Latin one, so the
// content does not jump between pages; sidebar rows likewise.
TEST_F(WindowFitTest, ChineseTextKeepsTheLatinHeights)
{
    makeModel();
    // Installed: its row has no quick-action pill, like the account rows.
    install(Tool::codex);
    RootView &view = window({1040, 720});
    const auto headerHeight = [&](const Page &page) {
        model().setPage(page);
        settle(&view);
        return child<PageHeader>(&view, QStringLiteral("pageHeader"))->height();
    };
    const int latin = headerHeight(Page::ofTool(Tool::codex));
    EXPECT_EQ(headerHeight(Page::keys()), latin);
    EXPECT_EQ(headerHeight(Page::ofTool(Tool::claudeDesktop)), latin);

    const auto rowHeight = [&](const QString &name) {
        return child<SidebarRow>(&view, name)->height();
    };
    EXPECT_EQ(rowHeight(QStringLiteral("webRow_contact")),
              rowHeight(QStringLiteral("toolRow_codex")));
    EXPECT_EQ(rowHeight(QStringLiteral("keysRow")), rowHeight(QStringLiteral("toolRow_codex")));
}
