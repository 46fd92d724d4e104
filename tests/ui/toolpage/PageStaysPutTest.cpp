#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/toolpage/BaseCard.h"
#include "ui/toolpage/ToolPage.h"
#include "ui/vocabulary/PageScroll.h"

namespace {

QWidget *column(int height)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(28, 0, 28, 0);
    auto *block = new QWidget(content);
    block->setObjectName(QStringLiteral("block"));
    block->setMinimumHeight(height);
    layout->addWidget(block);
    return content;
}

} // namespace

// The scroll bar lies over the page: content that scrolls is as wide as
// content that does not, and the bar shows only when there is something to
// scroll.
TEST(PageStaysPutTest, ScrollBarOverlaysTheContent)
{
    PageScroll tall(column(900), false);
    PageScroll shortPage(column(100), false);
    renderWidget(&tall, QStringLiteral("pagescroll-overlay"), QSize(400, 300));
    renderWidget(&shortPage, QStringLiteral("pagescroll-overlay-short"), QSize(400, 300));
    EXPECT_EQ(tall.content()->width(), 400);
    EXPECT_EQ(shortPage.content()->width(), 400);
    const auto *bar = tall.findChild<QScrollBar *>(QStringLiteral("overlayScrollBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisibleTo(&tall));
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_FALSE(shortPage.findChild<QScrollBar *>(QStringLiteral("overlayScrollBar"))
                     ->isVisibleTo(&shortPage));
    // Wheel and bar move together.
    tall.scrollArea()->verticalScrollBar()->setValue(120);
    EXPECT_EQ(bar->value(), 120);
}

class ToolPageScrollTest : public ViewTest
{};

// Saving an address by Return keeps the page where it was and the edited
// card in view: the field that had the focus goes away without the page
// scrolling to whatever takes the focus next.
TEST_F(ToolPageScrollTest, SavingAnAddressKeepsThePlace)
{
    AppModel &model = loggedInModel();
    for (int i = 0; i < 6; ++i)
        service.addKey(QStringLiteral("Codex %1").arg(i), 2);
    awaitTask(model.loadKeys());
    ToolPage page(model, Tool::codex);
    page.resize(760, 420);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto *area = child<QScrollArea>(&page, QStringLiteral("pageScrollArea"));
    auto *card = child<BaseCard>(&page, QStringLiteral("baseCard"));
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(60);

    clickCentre(child<QAbstractButton>(card, QStringLiteral("editBaseButton")));
    auto *field = child<QLineEdit>(card, QStringLiteral("baseField"));
    ASSERT_TRUE(field->hasFocus());
    const int before = bar->value();
    field->setText(QStringLiteral("https://relay.example.org"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !field->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), before);
    const QRect shown(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
    EXPECT_TRUE(area->viewport()->rect().intersects(shown));
    EXPECT_GE(shown.top(), -card->height() / 2);
}
