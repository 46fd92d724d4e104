#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/ui/Render.h"
#include "ui/vocabulary/Card.h"
#include "ui/vocabulary/PageHeader.h"
#include "ui/vocabulary/PageScroll.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

bool near(const QColor &a, const QColor &b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(const QColor &colour, qreal opacity, const QColor &under)
{
    auto mix = [&](int a, int b) {
        return static_cast<int>(std::lround(a * opacity + b * (1 - opacity)));
    };
    return QColor(mix(colour.red(), under.red()), mix(colour.green(), under.green()),
                  mix(colour.blue(), under.blue()));
}

QWidget *block(QSize size)
{
    auto *widget = new QWidget;
    widget->setFixedSize(size);
    return widget;
}

} // namespace

// Highlighted and plain cards differ only in fill and border: the same 18
// of padding and the same corner radius.
TEST(CardTest, HighlightedDiffersOnlyInFillAndBorder)
{
    for (bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted);
        Card card(block({100, 40}), highlighted);
        const QImage image = renderWidget(&card, highlighted ? QStringLiteral("card-highlighted")
                                                             : QStringLiteral("card"));
        EXPECT_EQ(card.size(), QSize(136, 76));
        EXPECT_EQ(card.content()->geometry(), QRect(18, 18, 100, 40));

        const QColor fill =
            highlighted ? over(Palette::brandSoft(), 0.55, Palette::pageBG()) : QColor(Qt::white);
        EXPECT_TRUE(near(pixelAt(image, {10, 38}), fill))
            << pixelAt(image, {10, 38}).name().toStdString();
        // The border along the middle of the top edge.
        EXPECT_TRUE(
            near(pixelAt(image, {68, 0.25}), highlighted ? Palette::brand() : Palette::line(), 10))
            << pixelAt(image, {68, 0.25}).name().toStdString();
        // Radius 14: the corner pixel lies outside the shape, a pixel 14 in
        // along the edge lies on the border.
        EXPECT_TRUE(near(pixelAt(image, {1, 1}), Palette::pageBG()));
        EXPECT_FALSE(near(pixelAt(image, {14.25, 0.25}), Palette::pageBG()));
    }
}

// Normally the page scrolls vertically only; in snapshot mode a page longer
// than the window is not scrollable and its bottom is cut off.
TEST(PageScrollTest, ScrollsNormallyAndIsCutOffInSnapshotMode)
{
    PageScroll scrolling(block({300, 900}), false);
    renderWidget(&scrolling, QStringLiteral("pagescroll"), QSize(400, 300));
    ASSERT_NE(scrolling.scrollArea(), nullptr);
    EXPECT_GT(scrolling.scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scrolling.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(block({300, 900}));
    PageScroll fixed(content, true);
    renderWidget(&fixed, QStringLiteral("pagescroll-snapshot"), QSize(400, 300));
    EXPECT_EQ(fixed.scrollArea(), nullptr);
    EXPECT_EQ(fixed.findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(content->y(), 0);
    EXPECT_EQ(content->width(), 400);
    EXPECT_GE(content->height(), 900);
    EXPECT_EQ(fixed.height(), 300);
}

// Title and subtitle stand 28 from the left and 30 from the top; the
// trailing view sits at the right padding; a hairline runs along the bottom.
TEST(PageHeaderTest, LayoutAndHairline)
{
    auto *trailing = new StyledButton(SecondaryButton(true), QStringLiteral("充值"));
    PageHeader header(QStringLiteral("API 密钥"), QStringLiteral("你在 qorvex 上的全部密钥"),
                      trailing);
    const QImage image = renderWidget(&header, QStringLiteral("pageheader"), QSize(700, 0));
    auto *title = header.findChild<QLabel *>(QStringLiteral("pageTitle"));
    auto *subtitle = header.findChild<QLabel *>(QStringLiteral("pageSubtitle"));
    ASSERT_TRUE(title && subtitle);
    EXPECT_EQ(title->text(), QStringLiteral("API 密钥"));
    EXPECT_EQ(title->x(), 28);
    EXPECT_EQ(title->y(), 30);
    EXPECT_EQ(subtitle->y(), title->geometry().bottom() + 1 + 4);
    EXPECT_EQ(header.height(), 30 + title->height() + 4 + subtitle->height() + 18);
    EXPECT_EQ(trailing->geometry().right() + 1, 700 - 28);
    EXPECT_TRUE(near(pixelAt(image, {350, header.height() - 0.5}), Palette::line()));
    EXPECT_TRUE(near(pixelAt(image, {350, 5}), over(Qt::white, 0.6, Palette::pageBG())));
}
