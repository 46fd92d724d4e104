#include <optional>

#include <QWidget>

#include <gtest/gtest.h>

#include "tests/ui/Render.h"
#include "ui/vocabulary/FlowRow.h"
#include "ui/vocabulary/WrapLayout.h"

namespace {

struct WrapCase
{
    const char *name;
    QList<QSize> children;
    std::optional<qreal> width; // the proposed width; nothing: no proposal
    QSizeF measured;
    QList<QPointF> placed; // top-left corners, bounds at the origin
};

// A widget with an ideal size of its own.
class Ideal final : public QWidget
{
public:
    Ideal(QSize ideal, QWidget *parent)
        : QWidget(parent)
        , m_ideal(ideal)
    {}
    QSize sizeHint() const override { return m_ideal; }

private:
    QSize m_ideal;
};

} // namespace

// Measuring and placing, with exact geometry, spacing 8.
TEST(WrapLayoutTest, MeasuresAndPlacesLikeWords)
{
    const qreal h = 20;
    const QList<WrapCase> cases{
        {"no children", {}, 100, {0, 0}, {}},
        {"no proposal: one row, tallest height",
         {{40, 20}, {300, 35}, {40, 10}},
         std::nullopt,
         {396, 35},
         {{0, 0}, {48, 0}, {356, 0}}},
        {"136 fits three of 40",
         {{40, 20}, {40, 20}, {40, 20}},
         136,
         {136, h},
         {{0, 0}, {48, 0}, {96, 0}}},
        {"128 wraps the third",
         {{40, 20}, {40, 20}, {40, 20}},
         128,
         {88, 2 * h + 8},
         {{0, 0}, {48, 0}, {0, 28}}},
        {"the row's tallest child sets the next row",
         {{40, 20}, {40, 30}, {40, 10}},
         100,
         {88, 30 + 8 + 10},
         {{0, 0}, {48, 0}, {0, 38}}},
        {"one child wider than the proposal", {{200, 20}}, 100, {200, 20}, {{0, 0}}},
        {"width 0: a row each",
         {{40, 20}, {60, 30}, {50, 10}},
         0,
         {60, 20 + 8 + 30 + 8 + 10},
         {{0, 0}, {0, 28}, {0, 66}}},
        {"reports the content's width, not the container's",
         {{40, 20}, {30, 20}},
         500,
         {78, 20},
         {{0, 0}, {48, 0}}},
    };
    for (const WrapCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        auto *layout = new WrapLayout(8, &parent);
        for (const QSize &size : c.children) {
            auto *child = new QWidget(&parent);
            child->setFixedSize(size);
            layout->addWidget(child);
        }
        EXPECT_EQ(layout->sizeThatFits(c.width), c.measured);
        // Placing in bounds as wide as the proposal gives the same rows.
        const QRectF bounds(0, 0, c.width.value_or(1e6), 1000);
        const QList<QRectF> places = layout->placements(bounds);
        ASSERT_EQ(places.size(), c.placed.size());
        for (qsizetype i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].topLeft(), c.placed[i]) << "child " << i;
            EXPECT_EQ(places[i].size(), QSizeF(c.children[i]));
        }
    }
}

// Placing starts at the bounds' origin; the child that ends exactly on the
// right edge stays in its row.
TEST(WrapLayoutTest, PlacesWithinOffsetBounds)
{
    QWidget parent;
    auto *layout = new WrapLayout(8, &parent);
    for (int i = 0; i < 3; ++i) {
        auto *child = new QWidget(&parent);
        child->setFixedSize(40, 20);
        layout->addWidget(child);
    }
    const QList<QRectF> places = layout->placements(QRectF(10, 5, 136, 100));
    EXPECT_EQ(places.at(2).topLeft(), QPointF(106, 5));
    const QList<QRectF> wrapped = layout->placements(QRectF(10, 5, 135, 100));
    EXPECT_EQ(wrapped.at(2).topLeft(), QPointF(10, 33));
}

// In a real widget tree the layout asks for the height its width needs, and
// the children land where the placing rule puts them.
TEST(WrapLayoutTest, FlowRowWrapsInsideAWidget)
{
    FlowRow row;
    QList<QWidget *> children;
    for (int i = 0; i < 5; ++i) {
        auto *child = new QWidget;
        child->setFixedSize(60, 24);
        row.addWidget(child);
        children.append(child);
    }
    EXPECT_TRUE(row.hasHeightForWidth());
    EXPECT_EQ(row.heightForWidth(200), 24 + 8 + 24);
    renderWidget(&row, QStringLiteral("flowrow"), QSize(200, 0));
    EXPECT_EQ(children[2]->pos(), QPoint(136, 0));
    EXPECT_EQ(children[3]->pos(), QPoint(0, 32));
    EXPECT_EQ(row.sizeHint(), QSize(5 * 60 + 4 * 8, 24));
    // A hidden child takes no place.
    children[0]->hide();
    row.resize(200, row.heightForWidth(200));
    settle(&row);
    EXPECT_EQ(children[1]->pos(), QPoint(0, 0));
}

// A child that can shrink is never wider than its row: alone in a row too
// narrow for it, it gets the row's width, or its minimum when that is wider.
TEST(WrapLayoutTest, ShrinkableChildGetsTheRowsWidth)
{
    QWidget parent;
    auto *layout = new WrapLayout(8, &parent);
    auto *wide = new Ideal({300, 20}, &parent);
    wide->setMinimumSize(60, 20);
    wide->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *small = new QWidget(&parent);
    small->setFixedSize(40, 20);
    layout->addWidget(small);
    layout->addWidget(wide);
    EXPECT_EQ(layout->minimumSize().width(), 60);
    const QList<QRectF> places = layout->placements(QRectF(0, 0, 200, 100));
    EXPECT_EQ(places.at(1), QRectF(0, 28, 200, 20));
    EXPECT_EQ(layout->placements(QRectF(0, 0, 50, 100)).at(1).width(), 60);
    EXPECT_EQ(layout->sizeThatFits(200), QSizeF(200, 48));
}
