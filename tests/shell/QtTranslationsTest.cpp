#include "main/QtTranslations.h"

#include <memory>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QStringList menuTexts(QLineEdit &field)
{
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

// With the application's translator, Qt's own buttons and a text field's
// context menu read in Chinese.
TEST(QtTranslationsTest, QtsOwnTextsInChinese)
{
    QLineEdit field;
    ASSERT_TRUE(menuTexts(field).join(u' ').contains(QStringLiteral("Copy")));

    ASSERT_TRUE(QtTranslations::install());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    const QString menu = menuTexts(field).join(u' ');
    EXPECT_TRUE(menu.contains(QStringLiteral("复制"))) << qPrintable(menu);
    EXPECT_FALSE(menu.contains(QStringLiteral("Copy"))) << qPrintable(menu);

    // The other tests of this process see Qt's texts as they were.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly))
        delete translator;
}

} // namespace
