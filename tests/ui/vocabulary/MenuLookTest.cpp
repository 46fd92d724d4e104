#include <QMenu>
#include <QToolTip>

#include <gtest/gtest.h>

#include "tests/ui/Render.h"
#include "ui/vocabulary/MenuLook.h"
#include "ui/vocabulary/Palette.h"

// The item under the pointer is marked in the palette's soft brand colour,
// not the toolkit's blue; tooltips are ink on white, not black on yellow.
TEST(MenuLookTest, MenusAndToolTipsUseThePalette)
{
    QMenu menu;
    MenuLook::apply(&menu);
    menu.addAction(QStringLiteral("刷新"));
    QAction *second = menu.addAction(QStringLiteral("充值"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("退出登录"));
    menu.setActiveAction(second);
    const QImage image = renderWidget(&menu, QStringLiteral("menu-look"));
    const QRect item = menu.actionGeometry(second);
    EXPECT_EQ(pixelAt(image, QPointF(item.left() + 4, item.center().y())), Palette::brandSoft());
    EXPECT_EQ(pixelAt(image, QPointF(item.left() + 4,
                                     menu.actionGeometry(menu.actions().first()).center().y())),
              QColor(Qt::white));

    MenuLook::installToolTips();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), Palette::ink());
}
