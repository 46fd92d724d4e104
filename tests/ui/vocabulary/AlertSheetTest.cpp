#include "ui/vocabulary/AlertSheet.h"

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/ui/FocusWalk.h"
#include "tests/ui/Render.h"
#include "ui/vocabulary/InputField.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

// A window lower than a long alert, with a button that opens it.
class AlertWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(900, 520);
        auto *column = new QVBoxLayout(&window);
        opener = new StyledButton(PrimaryButton(), QStringLiteral("打开"), &window);
        column->addWidget(opener);
        column->addStretch(1);
        ASSERT_TRUE(activate(&window));
        opener->setFocus(Qt::TabFocusReason);
    }

    AlertSheet *makeAlert(const QString &text)
    {
        auto *sheet = new AlertSheet(text, {}, opener);
        sheet->addButton(SecondaryButton(true), QStringLiteral("取消"), Sheet::Rejected)
            ->setObjectName(QStringLiteral("cancel"));
        StyledButton *ok =
            sheet->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
        ok->setObjectName(QStringLiteral("ok"));
        sheet->setDefaultButton(ok);
        sheet->setFirstFocus(ok);
        return sheet;
    }

    QWidget window;
    StyledButton *opener = nullptr;
};

QString longText()
{
    QString text;
    for (int line = 1; line <= 80; ++line)
        text += QStringLiteral("第 %1 行：网页发来的一段很长的说明。\n").arg(line);
    return text;
}

// Every name and text assistive tools can read under the interface.
void collectTexts(QAccessibleInterface *node, QStringList &texts)
{
    if (!node)
        return;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        if (const QString text = node->text(kind); !text.isEmpty())
            texts.append(text);
    for (int i = 0; i < node->childCount(); ++i)
        collectTexts(node->child(i), texts);
}

} // namespace

// A text longer than the window opens at its start, with the focused button
// in sight below it; the arrows, PageUp/PageDown and Home/End (also with
// Ctrl) scroll it from the button, and Left/Right still move between the
// buttons.
TEST_F(AlertWindow, LongTextScrollsByKeys)
{
    AlertSheet *sheet = makeAlert(longText());
    sheet->open();
    SheetHost *host = SheetHost::of(opener);
    ASSERT_EQ(host->current(), sheet);
    QScrollBar *bar = sheet->messageArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    auto *ok = sheet->findChild<StyledButton *>(QStringLiteral("ok"));
    ASSERT_EQ(QApplication::focusWidget(), ok);
    // The sheet fits the window: the buttons stay in sight, nothing else scrolls.
    EXPECT_EQ(host->scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(ok->mapTo(&window, ok->rect().bottomLeft()).y(), window.height());
    renderAsShown(&window, QStringLiteral("AlertSheet-long-text"));

    const int page = bar->pageStep();
    const int step = bar->singleStep();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<int()> expected;
    } presses[] = {
        {Qt::Key_PageDown, Qt::NoModifier, [&] { return page; }},
        {Qt::Key_Down, Qt::NoModifier, [&] { return page + step; }},
        {Qt::Key_Up, Qt::NoModifier, [&] { return page; }},
        {Qt::Key_PageUp, Qt::NoModifier, [] { return 0; }},
        {Qt::Key_End, Qt::NoModifier, [&] { return bar->maximum(); }},
        {Qt::Key_Home, Qt::NoModifier, [] { return 0; }},
        {Qt::Key_End, Qt::ControlModifier, [&] { return bar->maximum(); }},
        {Qt::Key_Home, Qt::ControlModifier, [] { return 0; }},
    };
    for (const auto &press : presses) {
        QTest::keyClick(QApplication::focusWidget(), press.key, press.modifiers);
        EXPECT_EQ(bar->value(), press.expected()) << press.key;
    }
    EXPECT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cancel"));
    EXPECT_TRUE(sheet->isOpen());
    delete sheet;
}

// A long line without a break opportunity, in Chinese and in Latin letters,
// wraps inside the part of the message the scroll bar leaves free, the last
// character of every line left of the bar; a short text that does not
// scroll wraps the same. The suite runs once more at scale 1.5.
TEST_F(AlertWindow, LongUnbrokenLineWrapsLeftOfTheScrollBar)
{
    if (const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR"); !scale.isEmpty()) {
        EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), scale.toDouble());
    }
    const struct
    {
        QString message;
        bool scrolls;
        const char *picture;
    } cases[] = {
        {QString(1200, QChar(0x957F)), true, "AlertSheet-unbroken-chinese"},
        {QString(1400, u'w'), true, "AlertSheet-unbroken-latin"},
        {QStringLiteral("你在 127.0.0.1:18621 上做的更改可能不会保存。"), false, nullptr},
    };
    for (const auto &c : cases) {
        auto *sheet = new AlertSheet(QStringLiteral("127.0.0.1:18621 显示"), c.message, opener);
        sheet->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
        sheet->open();
        QApplication::processEvents();
        QScrollArea *area = sheet->messageArea();
        const auto *bar = area->findChild<QScrollBar *>(QStringLiteral("overlayScrollBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), c.scrolls);
        const int free = bar->x();
        for (const char *name : {"alertText", "alertInformativeText"}) {
            const auto *label = sheet->findChild<QLabel *>(QString::fromUtf8(name));
            const QRect placed(label->mapTo(area, QPoint(0, 0)), label->size());
            EXPECT_LE(placed.right(), free - 1) << name << " " << c.scrolls;
            EXPECT_GE(placed.right(), free - 1 - 12) << name << " " << c.scrolls;
        }
        if (c.picture)
            renderAsShown(&window, QString::fromUtf8(c.picture) + (window.devicePixelRatioF() > 1
                                                                       ? QStringLiteral("-1.5x")
                                                                       : QString()));
        delete sheet;
    }
}

// A screen reader hears the sheet's short title as its name and the text
// once, inside it.
TEST_F(AlertWindow, ShortNameAndTheTextOnce)
{
    const QString text = longText();
    AlertSheet *sheet = makeAlert(text);
    sheet->setTitle(QStringLiteral("127.0.0.1 显示"));
    sheet->open();
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(sheet);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("127.0.0.1 显示"));
    QStringList texts;
    collectTexts(access, texts);
    EXPECT_EQ(texts.count(text), 1) << qPrintable(texts.join(u'|'));
    delete sheet;
}

// Orca reads a dialog's description with its name, and its loose labels only
// when they hold three words or more (Chinese never does): every message is
// the description, said once, whatever the sheet asks.
TEST_F(AlertWindow, MessageIsTheDescription)
{
    struct Case
    {
        const char *name;
        QString text;
        QString informative;
        QString title;
        bool field;
        QString description;
    };
    const QString restore = QStringLiteral("恢复 Claude Code 的配置？");
    const QString restoreNote = QStringLiteral("会把配置文件恢复成上一次点「应用」之前的样子。");
    const QList<Case> cases{
        {"alert",
         QStringLiteral("充值成功"),
         {},
         QStringLiteral("127.0.0.1:18556 显示"),
         false,
         QStringLiteral("充值成功")},
        {"confirm",
         QStringLiteral("确认支付？"),
         {},
         QStringLiteral("127.0.0.1:18556 显示"),
         false,
         QStringLiteral("确认支付？")},
        {"question", restore, restoreNote, {}, false, restoreNote},
        {"prompt names its field",
         QStringLiteral("你的名字？"),
         {},
         QStringLiteral("127.0.0.1:18556 显示"),
         true,
         {}},
        // A page's dialogs draw who asks first and the page's words under it.
        {"page confirm",
         QStringLiteral("127.0.0.1:18556 显示"),
         QStringLiteral("确认支付？"),
         {},
         false,
         QStringLiteral("确认支付？")},
        {"page prompt names its field",
         QStringLiteral("127.0.0.1:18556 显示"),
         QStringLiteral("你的名字？"),
         {},
         true,
         {}},
    };
    for (const Case &c : cases) {
        auto *sheet = new AlertSheet(c.text, c.informative, opener);
        sheet->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
        if (!c.title.isEmpty())
            sheet->setTitle(c.title);
        if (c.field)
            sheet->addTextField({}, c.informative.isEmpty() ? c.text : c.informative);
        sheet->open();
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(sheet);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Dialog) << c.name;
        EXPECT_EQ(read->text(QAccessible::Name), c.title.isEmpty() ? c.text : c.title) << c.name;
        EXPECT_EQ(read->text(QAccessible::Description), c.description) << c.name;
        QStringList texts;
        collectTexts(read, texts);
        EXPECT_EQ(texts.count(c.text), 1) << c.name << ": " << qPrintable(texts.join(u'|'));
        if (!c.informative.isEmpty()) {
            EXPECT_EQ(texts.count(c.informative), 1) << c.name;
        }
        delete sheet;
    }
}

// A text field under the text takes the focus when the sheet opens, holds
// its first value, is named for screen readers, and Return in it presses the
// default button.
TEST_F(AlertWindow, TextField)
{
    AlertSheet *sheet = makeAlert(QStringLiteral("你的名字？"));
    InputField *field = sheet->addTextField(QStringLiteral("小明"), QStringLiteral("你的名字？"));
    int result = -1;
    QObject::connect(sheet, &Sheet::finished, [&](int value) { result = value; });
    sheet->open();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->text(), QStringLiteral("小明"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
              QStringLiteral("你的名字？"));
    EXPECT_EQ(tabWalk(3), (QStringList{QStringLiteral("cancel"), QStringLiteral("ok"),
                                       QStringLiteral("alertField")}));
    QTest::keyClicks(field, QStringLiteral("Xiao Hong"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(result, Sheet::Accepted);
    EXPECT_EQ(sheet->textField()->text(), QStringLiteral("Xiao Hong"));
    delete sheet;
}
