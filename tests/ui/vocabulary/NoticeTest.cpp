#include "ui/vocabulary/Notice.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/ui/BridgeHearing.h"
#include "tests/ui/FocusWalk.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/TextLabel.h"

// An error line made while a screen reader listens, marked as a notice: it
// is a notification named by its text, and every time it appears the bridge
// hears it shown and an alert about it, as it hears a native toolkit's.
TEST(NoticeTest, ErrorLineIsAnnouncedEachTimeItAppears)
{
    if (!BridgeHearing::onTheBus())
        GTEST_SKIP() << "needs the accessibility bus (its ctest entry runs it on one)";
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new TextLabel(QStringLiteral("邮箱"), 13, Palette::ink()));
    ASSERT_TRUE(activate(&window));
    BridgeHearing bridge;

    auto *error = new TextLabel({}, 12.5, Palette::danger());
    error->setObjectName(QStringLiteral("errorLabel"));
    error->hide();
    column->addWidget(error);
    Notice::mark(error);
    error->setText(QStringLiteral("邮箱或密码错误"));
    EXPECT_EQ(BridgeHearing::count(QAccessible::Alert, error), 0);

    error->show();
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(error);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Notification);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("邮箱或密码错误"));
    EXPECT_EQ(read->childCount(), 0);
    EXPECT_EQ(BridgeHearing::count(QAccessible::ObjectShow, error), 1);
    EXPECT_EQ(BridgeHearing::count(QAccessible::Alert, error), 1);

    error->hide();
    error->setText(QStringLiteral("网络连接失败"));
    error->show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(error)->text(QAccessible::Name),
              QStringLiteral("网络连接失败"));
    EXPECT_EQ(BridgeHearing::count(QAccessible::Alert, error), 2);
}

// A notice with a symbol, a text and a close button is read by its name;
// only the button is listed below it.
TEST(NoticeTest, NoticeListsOnlyItsControls)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *notice = new QWidget;
    auto *row = new QHBoxLayout(notice);
    row->addWidget(new TextLabel(QString(QChar(0xE86C)), 13, Palette::ok()));
    row->addWidget(new TextLabel(QStringLiteral("密钥「默认」已创建"), 13, Palette::ink()));
    auto *close = new QToolButton;
    close->setAccessibleName(QStringLiteral("关闭"));
    row->addWidget(close);
    notice->setAccessibleName(QStringLiteral("密钥「默认」已创建"));
    Notice::mark(notice);
    column->addWidget(notice);
    ASSERT_TRUE(activate(&window));

    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(notice);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Notification);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("密钥「默认」已创建"));
    ASSERT_EQ(read->childCount(), 1);
    EXPECT_EQ(read->child(0)->text(QAccessible::Name), QStringLiteral("关闭"));
    EXPECT_EQ(read->child(0)->parent()->object(), notice);
}
