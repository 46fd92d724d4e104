#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/ui/Render.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

// The colour `over` at `opacity` composited on `under`.
QColor blend(const QColor &over, qreal opacity, const QColor &under)
{
    auto mix = [&](int a, int b) {
        return static_cast<int>(std::lround(a * opacity + b * (1 - opacity)));
    };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

void expectNear(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

// The bounding box, in device-independent pixels, of the pixels that differ
// clearly from the fill colour sampled at the left padding.
QRectF inkBox(const QImage &image, const QRectF &within)
{
    const QColor fill = pixelAt(image, {within.left() + 1, within.center().y()});
    const qreal ratio = image.devicePixelRatio();
    QRect box;
    const QRect area((within.topLeft() * ratio).toPoint(),
                     (within.bottomRight() * ratio).toPoint());
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - fill.red()) +
                                 std::abs(c.green() - fill.green()) +
                                 std::abs(c.blue() - fill.blue());
            if (distance > 90)
                box |= QRect(x, y, 1, 1);
        }
    return QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio);
}

// The lightest pixel of a rectangle, by the sum of its components.
QColor lightest(const QImage &image, const QRectF &within)
{
    QColor best(0, 0, 0);
    const qreal ratio = image.devicePixelRatio();
    for (int y = int(within.top() * ratio); y < int(within.bottom() * ratio); ++y)
        for (int x = int(within.left() * ratio); x < int(within.right() * ratio); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > best.red() + best.green() + best.blue())
                best = c;
        }
    return best;
}

QColor darkest(const QImage &image, const QRectF &within)
{
    QColor best(255, 255, 255);
    const qreal ratio = image.devicePixelRatio();
    for (int y = int(within.top() * ratio); y < int(within.bottom() * ratio); ++y)
        for (int x = int(within.left() * ratio); x < int(within.right() * ratio); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < best.red() + best.green() + best.blue())
                best = c;
        }
    return best;
}

} // namespace

// The primary fill: 0.45 when disabled (pressed or not), 0.8 pressed, 1
// released; the label stays white in every state.
TEST(ButtonStyleTest, PrimaryFillOpacityFollowsEnabledAndPressed)
{
    struct Case
    {
        const char *name;
        bool enabled;
        bool pressed;
        qreal opacity;
    };
    for (const Case &c :
         {Case{"primary-enabled", true, false, 1.0}, Case{"primary-pressed", true, true, 0.8},
          Case{"primary-disabled", false, false, 0.45},
          Case{"primary-disabled-pressed", false, true, 0.45}}) {
        SCOPED_TRACE(c.name);
        StyledButton button(PrimaryButton(), QStringLiteral("应用 Apply"));
        button.setEnabled(c.enabled);
        button.setDown(c.pressed);
        const QImage image = renderWidget(&button, QString::fromLatin1(c.name));
        const QSize size = button.size();
        expectNear(pixelAt(image, {4, size.height() / 2.0}),
                   blend(Palette::brand(), c.opacity, Palette::pageBG()));
        const QColor label = lightest(image, QRectF(18, 10, size.width() - 36, size.height() - 20));
        expectNear(label, Qt::white, 6);
    }
}

// A disabled secondary button keeps its white fill and `line` border; only
// the label turns `muted`.
TEST(ButtonStyleTest, DisabledSecondaryOnlyMutesTheLabel)
{
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        StyledButton button(SecondaryButton(), QStringLiteral("取消"));
        button.setEnabled(enabled);
        const QImage image = renderWidget(&button, enabled ? QStringLiteral("secondary")
                                                           : QStringLiteral("secondary-disabled"));
        const QSize size = button.size();
        expectNear(pixelAt(image, {6, size.height() / 2.0}), Qt::white);
        expectNear(pixelAt(image, {size.width() / 2.0, 0.25}), Palette::line(), 8);
        const QColor label = darkest(image, QRectF(16, 10, size.width() - 32, size.height() - 20));
        expectNear(label, enabled ? Palette::ink() : Palette::muted(), 12);
    }
    StyledButton pressed(SecondaryButton(), QStringLiteral("取消"));
    pressed.setDown(true);
    const QImage image = renderWidget(&pressed, QStringLiteral("secondary-pressed"));
    expectNear(pixelAt(image, {6, pressed.height() / 2.0}), Palette::sidebarBG());
}

// Compact and regular buttons with one label differ in font size and
// padding; the label's ink sits inside the style's padding.
TEST(ButtonStyleTest, CompactAndRegularDifferInFontAndPadding)
{
    struct Case
    {
        const char *name;
        AnyButtonStyle style;
        qreal horizontal;
        qreal vertical;
        qreal fontSize;
    };
    const QString label = QStringLiteral("HHHH");
    QList<qreal> inkHeights;
    for (const Case &c : {Case{"primary-regular", PrimaryButton(), 18, 10, 14},
                          Case{"primary-compact", PrimaryButton(true), 12, 6, 12.5},
                          Case{"secondary-regular", SecondaryButton(), 16, 10, 14},
                          Case{"secondary-compact", SecondaryButton(true), 12, 6, 12.5}}) {
        SCOPED_TRACE(c.name);
        StyledButton button(c.style, label);
        const QImage image = renderWidget(&button, QString::fromLatin1(c.name));
        // Across the middle, where the stems of H cross, clear of the corners.
        const qreal w = button.width();
        const qreal h = button.height();
        const QRectF across = inkBox(image, QRectF(2, h / 2 - 2, w - 4, 4));
        // Capital H has almost no side bearing: its ink starts at the padding.
        EXPECT_NEAR(across.left(), c.horizontal, 2.0);
        EXPECT_NEAR(w - across.right(), c.horizontal, 2.0);
        const QRectF ink = inkBox(image, QRectF(10, 1.5, w - 20, h - 3));
        // The line box is the font's height; the padding lies around it.
        const QFontMetricsF metrics(Fonts::system(c.fontSize));
        EXPECT_NEAR(button.height(), metrics.height() + 2 * c.vertical, 1.0);
        inkHeights.append(ink.height());
    }
    // Capital height scales with the font: 12.5 against 14.
    EXPECT_NEAR(inkHeights[1] / inkHeights[0], 12.5 / 14, 0.08);
    EXPECT_NEAR(inkHeights[3] / inkHeights[2], 12.5 / 14, 0.08);
}

// A click on the padding, outside the label's glyphs, triggers the button;
// a disabled one ignores it.
TEST(ButtonStyleTest, ClickOnThePaddingTriggers)
{
    StyledButton button(PrimaryButton(), QStringLiteral("登录"));
    settle(&button);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() - 3, button.height() - 3));
    EXPECT_EQ(clicked.count(), 2);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicked.count(), 2);
}

// A disabled container switches the look of the buttons inside it.
TEST(ButtonStyleTest, DisabledContainerDisablesTheLook)
{
    QWidget container;
    auto *button = new StyledButton(PrimaryButton(), QStringLiteral("应用"), &container);
    container.setEnabled(false);
    const QImage image = renderWidget(button, QStringLiteral("primary-in-disabled-container"));
    expectNear(pixelAt(image, {4, button->height() / 2.0}),
               blend(Palette::brand(), 0.45, Palette::pageBG()));
}

// The link style has no padding and no background; its text is `brand`,
// at 0.6 opacity while pressed. One button can switch between two styles.
TEST(ButtonStyleTest, LinkStyleAndStyleSwitch)
{
    StyledButton link(PlainLinkButton(), QStringLiteral("注册账号"));
    link.setFont(Fonts::system(12.5));
    EXPECT_EQ(link.sizeHint().height(),
              static_cast<int>(std::ceil(QFontMetricsF(link.font()).height())));
    EXPECT_EQ(link.currentLook().labelColor, Palette::brand());
    link.setDown(true);
    EXPECT_NEAR(link.currentLook().labelColor.alphaF(), 0.6, 0.01);

    StyledButton button(PrimaryButton(), QStringLiteral("重新应用"));
    const QImage primary = renderWidget(&button, QStringLiteral("switch-primary"));
    expectNear(pixelAt(primary, {4, button.height() / 2.0}), Palette::brand());
    button.setButtonStyle(SecondaryButton());
    const QImage secondary = renderWidget(&button, QStringLiteral("switch-secondary"));
    expectNear(pixelAt(secondary, {4, button.height() / 2.0}), Qt::white);
}
