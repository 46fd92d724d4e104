#include "ui/vocabulary/SheetHost.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include <gtest/gtest.h>

#include "tests/ui/BridgeListening.h"
#include "tests/ui/FocusWalk.h"
#include "tests/ui/Render.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/ClearWidgets.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/Sheet.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

// A window with a page of two controls under the sheets; the page counts
// every press that reaches it.
class SheetWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(900, 620);
        auto *column = new QVBoxLayout(&window);
        opener = new StyledButton(PrimaryButton(), QStringLiteral("打开"), &window);
        opener->setObjectName(QStringLiteral("opener"));
        pageField = new QLineEdit(&window);
        pageField->setObjectName(QStringLiteral("pageField"));
        column->addWidget(opener);
        column->addWidget(pageField);
        column->addStretch(1);
        QObject::connect(opener, &QAbstractButton::clicked, [this] { ++pagePresses; });
        ASSERT_TRUE(activate(&window));
        opener->setFocus(Qt::TabFocusReason);
    }

    // A sheet with a field and 取消 / 好的; 好的 is the default button.
    AlertSheet *makeSheet(const QString &title = QStringLiteral("一个问题"))
    {
        auto *sheet = new AlertSheet(title, QStringLiteral("说明文字"), opener);
        auto *field = new QLineEdit(sheet);
        field->setObjectName(QStringLiteral("sheetField"));
        // Between the message and the buttons.
        qobject_cast<QVBoxLayout *>(sheet->layout())->insertWidget(2, field);
        sheet->addButton(SecondaryButton(true), QStringLiteral("取消"), Sheet::Rejected)
            ->setObjectName(QStringLiteral("cancel"));
        StyledButton *ok =
            sheet->addButton(PrimaryButton(true), QStringLiteral("好的"), Sheet::Accepted);
        ok->setObjectName(QStringLiteral("ok"));
        sheet->setDefaultButton(ok);
        sheet->setFirstFocus(field);
        QObject::connect(sheet, &Sheet::finished, [this](int result) { results.append(result); });
        return sheet;
    }

    static QString focusName()
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("-");
    }

    QWidget window;
    StyledButton *opener = nullptr;
    QLineEdit *pageField = nullptr;
    int pagePresses = 0;
    QList<int> results;
};

// The sheet draws inside the window: a 440-wide panel centred at the top
// over the dimmed content, as tall as the sheet; a click on the page under it
// reaches nothing, and the page takes input again once it closes.
TEST_F(SheetWindow, DrawsInsideTheWindowAndTakesThePointer)
{
    AlertSheet *sheet = makeSheet();
    sheet->open();
    SheetHost *host = SheetHost::of(opener);
    ASSERT_EQ(host->current(), sheet);
    EXPECT_TRUE(window.isAncestorOf(sheet));
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->geometry(), window.rect());
    EXPECT_EQ(sheet->width(), SheetHost::sheetWidth);
    const QRect panel = host->scrollArea()->geometry().translated(host->panel()->pos());
    EXPECT_EQ(panel.top(), 0);
    EXPECT_LE(std::abs(panel.center().x() - window.rect().center().x()), 1);
    EXPECT_EQ(panel.height(), sheet->height());
    const QImage shown = renderAsShown(&window, QStringLiteral("SheetHost-over-page"));
    // The page is dimmed: its background is darker than the sheet's.
    EXPECT_LT(pixelAt(shown, QPointF(10, 600)).lightness(),
              pixelAt(shown, QPointF(panel.center().x(), panel.bottom() - 4)).lightness());

    const QPoint onOpener = opener->mapTo(&window, opener->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onOpener);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      pageField->mapTo(&window, pageField->rect().center()));
    EXPECT_EQ(pagePresses, 0);
    EXPECT_FALSE(pageField->hasFocus());

    sheet->reject();
    EXPECT_FALSE(host->isVisible());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onOpener);
    EXPECT_EQ(pagePresses, 1);
    delete sheet;
}

// The keyboard stays in the sheet: it opens on its first control, Tab and
// Shift+Tab go round its controls only, focus given to the page comes back,
// Return presses the focused button (elsewhere the default one), Escape
// rejects, and the focus goes back to the control that opened it.
TEST_F(SheetWindow, KeyboardWalk)
{
    AlertSheet *sheet = makeSheet();
    sheet->open();
    EXPECT_EQ(focusName(), QStringLiteral("sheetField"));
    EXPECT_EQ(tabWalk(3), (QStringList{QStringLiteral("cancel"), QStringLiteral("ok"),
                                       QStringLiteral("sheetField")}));
    EXPECT_EQ(tabWalk(2, true), (QStringList{QStringLiteral("ok"), QStringLiteral("cancel")}));
    pageField->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));

    // Escape and the focused 取消 reject, Return in the field accepts.
    struct Case
    {
        const char *focus;
        Qt::Key key;
        int result;
    };
    for (const Case &press : {Case{"sheetField", Qt::Key_Escape, Sheet::Rejected},
                              Case{"cancel", Qt::Key_Return, Sheet::Rejected},
                              Case{"sheetField", Qt::Key_Return, Sheet::Accepted},
                              Case{"ok", Qt::Key_Enter, Sheet::Accepted}}) {
        SCOPED_TRACE(press.focus);
        results.clear();
        sheet->open();
        auto *focus = sheet->findChild<QWidget *>(QString::fromLatin1(press.focus));
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, press.key);
        EXPECT_EQ(results, QList<int>{press.result});
        EXPECT_FALSE(sheet->isOpen());
        EXPECT_EQ(QApplication::focusWidget(), opener);
    }
    EXPECT_EQ(pagePresses, 0);
    delete sheet;
}

// A sheet that refuses to close keeps the keyboard on Escape.
TEST_F(SheetWindow, RefusingSheetStaysOnEscape)
{
    class Busy final : public Sheet
    {
    public:
        using Sheet::Sheet;
        void reject() override {}
    };
    auto *sheet = new Busy(opener);
    auto *button = new StyledButton(PrimaryButton(), QStringLiteral("x"), sheet);
    button->setObjectName(QStringLiteral("only"));
    sheet->open();
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isOpen());
    EXPECT_EQ(focusName(), QStringLiteral("only"));
    sheet->done(Sheet::Accepted);
    EXPECT_EQ(QApplication::focusWidget(), opener);
    delete sheet;
}

// One sheet at a time: a second one waits and shows when the first closes;
// a waiting sheet that is deleted is skipped.
TEST_F(SheetWindow, SheetsWaitTheirTurn)
{
    AlertSheet *first = makeSheet(QStringLiteral("第一个"));
    AlertSheet *second = makeSheet(QStringLiteral("第二个"));
    AlertSheet *third = makeSheet(QStringLiteral("第三个"));
    first->open();
    second->open();
    third->open();
    SheetHost *host = SheetHost::of(&window);
    EXPECT_EQ(host->current(), first);
    EXPECT_FALSE(second->isVisible());
    delete second;
    first->accept();
    EXPECT_EQ(host->current(), third);
    EXPECT_TRUE(third->isVisible());
    EXPECT_TRUE(third->isAncestorOf(QApplication::focusWidget()));
    delete third;
    QApplication::processEvents();
    EXPECT_EQ(host->current(), nullptr);
    EXPECT_FALSE(host->isVisible());
    // The one showing goes away: the next one shows.
    AlertSheet *fourth = makeSheet(QStringLiteral("第四个"));
    first->open();
    fourth->open();
    delete first;
    QApplication::processEvents();
    EXPECT_EQ(host->current(), fourth);
    EXPECT_TRUE(fourth->isVisible());
    delete fourth;
}

// In a window too low for the sheet the panel stops above the window's
// bottom and the sheet scrolls inside it; Tab brings the control it reaches
// into view.
TEST_F(SheetWindow, ScrollsInASmallWindow)
{
    window.resize(700, 300);
    QApplication::processEvents();
    AlertSheet *sheet = makeSheet(QStringLiteral("很长的说明 ").repeated(60));
    // Taller than the window even with its text scrolled on its own.
    sheet->setMinimumHeight(600);
    sheet->open();
    SheetHost *host = SheetHost::of(&window);
    QScrollArea *scroll = host->scrollArea();
    EXPECT_EQ(scroll->height(), window.height() - SheetHost::bottomRoom);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    auto *ok = sheet->findChild<QWidget *>(QStringLiteral("ok"));
    ok->setFocus(Qt::TabFocusReason);
    const QPoint top = ok->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LE(top.y() + ok->height(), scroll->viewport()->height());
    renderAsShown(&window, QStringLiteral("SheetHost-small-window"));
    // Grown again, the whole sheet shows.
    window.resize(900, 900);
    QApplication::processEvents();
    EXPECT_EQ(scroll->height(), sheet->height());
    delete sheet;
}

// Assistive tools meet a dialog named by the sheet's title.
TEST_F(SheetWindow, ReadAsADialog)
{
    AlertSheet *sheet = makeSheet(QStringLiteral("恢复 Codex 的配置？"));
    sheet->open();
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(sheet);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Dialog);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("恢复 Codex 的配置？"));
    // The texts under the title are its description; its parts in reading
    // order: the field, ... the buttons last.
    EXPECT_EQ(access->text(QAccessible::Description), QStringLiteral("说明文字"));
    ASSERT_GE(access->childCount(), 3);
    EXPECT_EQ(access->child(0)->object()->objectName(), QStringLiteral("sheetField"));
    EXPECT_EQ(access->child(access->childCount() - 1)->object()->objectName(),
              QStringLiteral("ok"));
    delete sheet;

    // A web page's text shows as it is, never as markup.
    AlertSheet page(QStringLiteral("<img src=\"file:///etc/x.png\"><b>付款</b>"), {});
    const auto *text = page.findChild<QLabel *>(QStringLiteral("alertText"));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
}

// exec() waits for the answer while the window goes on, and returns when
// the window holding the sheet goes away without one.
TEST_F(SheetWindow, ExecWaitsForTheAnswer)
{
    AlertSheet *sheet = makeSheet();
    QTimer::singleShot(50, sheet, [sheet] {
        QTest::keyClick(sheet->findChild<QWidget *>(QStringLiteral("sheetField")), Qt::Key_Return);
    });
    EXPECT_EQ(sheet->exec(), Sheet::Accepted);
    EXPECT_EQ(QApplication::focusWidget(), opener);

    auto *doomed = new QWidget;
    doomed->resize(600, 400);
    ASSERT_TRUE(activate(doomed));
    const QPointer<AlertSheet> orphan = new AlertSheet(QStringLiteral("?"), {}, doomed);
    QTimer::singleShot(50, doomed, [doomed] { delete doomed; });
    EXPECT_EQ(orphan->exec(), Sheet::Rejected);
    EXPECT_TRUE(orphan.isNull());
    delete sheet;
}

} // namespace

namespace {

QStringList accessibleParts(QWidget *widget)
{
    QStringList names;
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(widget);
    for (int i = 0; read && i < read->childCount(); ++i)
        names << read->child(i)->object()->objectName();
    return names;
}

// While a sheet shows, the page under it is out of reach of assistive tools
// as of the pointer and the keyboard: not listed, nothing to press, and a
// press through an interface read before does nothing; the page keeps its
// look. The sheet is read as a modal dialog. A control its owner disabled
// stays disabled after the sheet.
TEST_F(SheetWindow, PageOutOfReachOfAssistiveTools)
{
    auto *disabled = new StyledButton(PrimaryButton(), QStringLiteral("停用"), &window);
    disabled->setObjectName(QStringLiteral("disabledButton"));
    window.layout()->addWidget(disabled);
    disabled->setEnabled(false);
    QAccessibleInterface *openerRead = QAccessible::queryAccessibleInterface(opener);
    ASSERT_NE(openerRead->actionInterface(), nullptr);
    EXPECT_TRUE(accessibleParts(&window).contains(QStringLiteral("opener")));
    const QColor shownFill = opener->currentLook().fill;

    AlertSheet *sheet = makeSheet();
    sheet->open();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(sheet)->state().modal);
    const QStringList parts = accessibleParts(&window);
    EXPECT_TRUE(parts.contains(QStringLiteral("sheetHost")));
    EXPECT_FALSE(parts.contains(QStringLiteral("opener")));
    EXPECT_FALSE(parts.contains(QStringLiteral("pageField")));
    EXPECT_FALSE(opener->isEnabled());
    EXPECT_TRUE(SheetHost::of(&window)->covers(pageField));
    EXPECT_TRUE(openerRead->state().disabled);
    EXPECT_TRUE(openerRead->actionInterface()->actionNames().isEmpty());
    openerRead->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(200);
    EXPECT_EQ(pagePresses, 0);
    EXPECT_TRUE(sheet->isOpen());
    // Drawn as before, under the dimming.
    EXPECT_TRUE(SheetHost::looksEnabled(opener));
    EXPECT_EQ(opener->currentLook().fill, shownFill);
    EXPECT_FALSE(SheetHost::looksEnabled(disabled));

    sheet->reject();
    EXPECT_TRUE(opener->isEnabled());
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(sheet)->state().modal);
    EXPECT_TRUE(accessibleParts(&window).contains(QStringLiteral("opener")));
    openerRead->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagePresses == 1; }));
    delete sheet;
}

// When a sheet closes and the control that opened it is hidden or gone, the
// focus goes to the nearest control still shown, never to none; a sheet that
// waited while the focus was in the first one gives it back where the first
// one's goes.
TEST_F(SheetWindow, FocusAfterClosingFindsTheNearestControl)
{
    struct Case
    {
        const char *name;
        std::function<void()> whileShown;
        const char *expected;
    };
    QPointer<StyledButton> replacement;
    const auto replaceOpener = [&] {
        replacement = new StyledButton(PrimaryButton(), QStringLiteral("有新版本"), &window);
        replacement->setObjectName(QStringLiteral("replacement"));
        qobject_cast<QVBoxLayout *>(window.layout())->insertWidget(0, replacement);
        replacement->show();
        opener->hide();
    };
    for (const Case &each : {Case{"opener hidden", [&] { opener->hide(); }, "pageField"},
                             Case{"opener replaced", replaceOpener, "replacement"}}) {
        SCOPED_TRACE(each.name);
        opener->show();
        opener->setFocus(Qt::TabFocusReason);
        AlertSheet *sheet = makeSheet();
        sheet->open();
        each.whileShown();
        QApplication::processEvents();
        sheet->reject();
        QApplication::processEvents();
        EXPECT_EQ(focusName(), QString::fromLatin1(each.expected));
        delete sheet;
        delete replacement;
    }

    opener->show();
    // Gone for good while the sheet shows.
    auto *gone = new StyledButton(SecondaryButton(true), QStringLiteral("去"), &window);
    gone->setObjectName(QStringLiteral("gone"));
    qobject_cast<QVBoxLayout *>(window.layout())->insertWidget(2, gone);
    gone->show();
    gone->setFocus(Qt::TabFocusReason);
    AlertSheet *sheet = makeSheet();
    sheet->open();
    delete gone;
    sheet->accept();
    QApplication::processEvents();
    EXPECT_EQ(focusName(), QStringLiteral("pageField"));

    // A sheet that opens from inside the first one, while its field has the
    // focus, waits; both closed, the focus is back on the first one's opener.
    opener->setFocus(Qt::TabFocusReason);
    sheet->open();
    AlertSheet *waiting = makeSheet(QStringLiteral("更新"));
    waiting->open();
    sheet->accept();
    EXPECT_TRUE(waiting->isAncestorOf(QApplication::focusWidget()));
    waiting->reject();
    QApplication::processEvents();
    EXPECT_EQ(focusName(), QStringLiteral("opener"));
    delete waiting;
    delete sheet;
}

// A focused control that is hidden, or taken out of its view, hands the
// focus to the nearest control still shown, not down the window's chain.
TEST_F(SheetWindow, HiddenControlHandsTheFocusToTheNearest)
{
    auto *last = new QLineEdit(&window);
    last->setObjectName(QStringLiteral("last"));
    qobject_cast<QVBoxLayout *>(window.layout())->insertWidget(2, last);
    last->show();
    FocusRing::follow(last, 9);
    last->setFocus(Qt::TabFocusReason);
    last->hide();
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(focusName(), QStringLiteral("pageField"));
    pageField->setFocus(Qt::TabFocusReason);
    discardWidget(pageField);
    pageField = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(focusName(), QStringLiteral("opener"));
}

// Alt takes the keyboard to the menu bar with a sheet open and gives it back
// to the sheet's control it was on.
TEST(SheetMenuBar, AltReachesTheMenuBarAndKeepsTheSheetsFocus)
{
    QMainWindow window;
    window.resize(900, 620);
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("工具箱"));
    menu->addAction(QStringLiteral("关于"));
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *opener = new StyledButton(PrimaryButton(), QStringLiteral("打开"), page);
    column->addWidget(opener);
    window.setCentralWidget(page);
    ASSERT_TRUE(activate(&window));
    opener->setFocus(Qt::TabFocusReason);
    QTest::keyPress(opener, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(opener, Qt::Key_Alt, Qt::NoModifier);
    ASSERT_EQ(QApplication::focusWidget(), window.menuBar());
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), opener);
    auto *sheet = new AlertSheet(QStringLiteral("问题"), {}, opener);
    sheet->addButton(SecondaryButton(true), QStringLiteral("取消"), Sheet::Rejected)
        ->setObjectName(QStringLiteral("cancel"));
    StyledButton *ok =
        sheet->addButton(PrimaryButton(true), QStringLiteral("好的"), Sheet::Accepted);
    ok->setObjectName(QStringLiteral("ok"));
    sheet->open();
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyPress(ok, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(ok, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), window.menuBar());
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(sheet->isOpen());
    // Return then presses the button the focus came back to.
    int result = -1;
    QObject::connect(sheet, &Sheet::finished, [&](int done) { result = done; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(result, int(Sheet::Accepted));
    delete sheet;
}

} // namespace

// A sheet taller than its window scrolls to the control Tab reaches (取消 at
// its bottom): the ring stands around that control at once, in its new place.
TEST_F(SheetWindow, RingShowsOnTheControlTheSheetScrollsTo)
{
    const BridgeListening bridge;
    window.resize(700, 300);
    QApplication::processEvents();
    AlertSheet *sheet = makeSheet(QStringLiteral("很长的说明 ").repeated(60));
    sheet->setMinimumHeight(600);
    sheet->open();
    QApplication::processEvents();
    EXPECT_EQ(focusName(), QStringLiteral("sheetField"));
    EXPECT_EQ(tabWalk(1), QStringList{QStringLiteral("cancel")});
    QApplication::processEvents();
    auto *cancel = sheet->findChild<QWidget *>(QStringLiteral("cancel"));
    ASSERT_LT(sheet->y(), 0) << "the sheet did not scroll";
    EXPECT_EQ(FocusRing::shownAround(), cancel);
    const QImage shown = renderAsShown(&window, QStringLiteral("SheetHost-ring-after-scroll"));
    // The ring's stroke just left of the button.
    const QColor ring =
        pixelAt(shown, QPointF(cancel->mapTo(&window, QPoint(-2, cancel->height() / 2))));
    EXPECT_GT(ring.red() - ring.blue(), 60) << ring.name().toStdString();
    delete sheet;
}
