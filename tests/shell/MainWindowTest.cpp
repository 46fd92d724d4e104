#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "engine/platform/Platform.h"
#include "main/MainWindow.h"
#include "tests/support/UserHomeTest.h"

namespace {

// Records the addresses handed to the desktop instead of opening them.
class RecordingPlatform final : public Platform
{
public:
    bool openAddress(const QUrl &url) const override
    {
        opened.append(url.toString());
        return true;
    }
    mutable QStringList opened;
};

class MainWindowTest : public UserHomeTest
{
protected:
    void SetUp() override
    {
        UserHomeTest::SetUp();
        Platform::install(&platform);
    }
    void TearDown() override
    {
        Platform::install(nullptr);
        UserHomeTest::TearDown();
    }

    static QStringList texts(const QMenu *menu)
    {
        QStringList result;
        for (const QAction *action : menu->actions())
            result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    }

    RecordingPlatform platform;
};

// One window titled with the application's name at its default size; the
// menu bar offers no command that opens another window.
TEST_F(MainWindowTest, WindowAndMenus)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("qorvex 工具箱"));
    // The content keeps 1040 × 720 below the menu bar, and never goes under 900 × 620.
    EXPECT_EQ(window.size(), QSize(1040, 720 + window.menuBar()->sizeHint().height()));
    EXPECT_EQ(window.centralWidget()->minimumSize(), QSize(900, 620));

    QStringList menus;
    for (const QAction *action : window.menuBar()->actions())
        menus.append(action->text());
    EXPECT_EQ(menus, (QStringList{QStringLiteral("qorvex 工具箱"), QStringLiteral("帮助")}));

    const auto *app = window.findChild<QMenu *>(QStringLiteral("appMenu"));
    ASSERT_NE(app, nullptr);
    const QStringList appItems = texts(app);
    ASSERT_GE(appItems.size(), 2);
    EXPECT_EQ(appItems.at(0), QStringLiteral("关于 qorvex 工具箱"));
    EXPECT_EQ(appItems.at(1), QStringLiteral("检查更新\u2026"));
    for (const QString &item : appItems)
        EXPECT_FALSE(item.contains(QStringLiteral("新建"))) << qPrintable(item);

    const auto *help = window.findChild<QMenu *>(QStringLiteral("helpMenu"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(texts(help), (QStringList{QStringLiteral("接入文档"), QStringLiteral("联系客服")}));
}

// The help items open the site's pages in the default browser.
TEST_F(MainWindowTest, HelpItemsOpenTheSitePages)
{
    MainWindow window;
    window.findChild<QAction *>(QStringLiteral("docsAction"))->trigger();
    window.findChild<QAction *>(QStringLiteral("contactAction"))->trigger();
    EXPECT_EQ(platform.opened, (QStringList{SITE() + QStringLiteral("/docs/"),
                                            SITE() + QStringLiteral("/contact/")}));
}

// Closing the one window ends the application's event loop.
TEST_F(MainWindowTest, ClosingTheWindowQuits)
{
    QApplication::setQuitOnLastWindowClosed(true);
    bool quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
    {
        MainWindow window;
        window.show();
        QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
        QApplication::exec();
    }
    EXPECT_TRUE(quit);
}

} // namespace
