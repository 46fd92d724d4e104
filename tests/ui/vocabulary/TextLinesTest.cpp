#include <QPainter>

#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/keys/GroupRow.h"
#include "ui/vocabulary/CapsuleLabel.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/TextLines.h"
#include "ui/vocabulary/ViewText.h"

namespace {

struct Sized
{
    qreal size;
    QFont::Weight weight;
};

const Sized sizes[] = {{11, QFont::Normal},   {12.5, QFont::Normal}, {13, QFont::Normal},
                       {14, QFont::DemiBold}, {17, QFont::Bold},     {22, QFont::Bold}};

} // namespace

// One line is as tall as the Latin face's line whatever the script: labels,
// one-line cut labels and the measure of the text itself.
TEST(TextLinesTest, ChineseLinesAreAsTallAsLatinOnes)
{
    for (const Sized &sized : sizes) {
        const QFont font = Fonts::system(sized.size, sized.weight);
        const int line = QFontMetrics(font).height();
        for (const QString &text :
             {QStringLiteral("Codex"), QStringLiteral("联系客服"), QStringLiteral("API 密钥")}) {
            EXPECT_EQ(TextLines::measure(font, text).height(), line) << sized.size;
            TextLabel label(text, sized.size, Palette::ink(), sized.weight);
            EXPECT_EQ(label.sizeHint().height(), line) << sized.size;
            EXPECT_EQ(label.minimumSizeHint().height(), line) << sized.size;
            ElidedLabel cut(text, Qt::ElideRight);
            cut.setFont(font);
            EXPECT_EQ(cut.sizeHint().height(), line) << sized.size;
        }
    }
}

// Rows and capsules built from those labels are as tall for a Chinese name
// as for a Latin one: the create-key sheet's group rows, a key's group capsule.
TEST(TextLinesTest, RowsKeepOneHeightForEitherScript)
{
    const auto group = [](const QString &name) {
        return GroupRow(QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), name}})
            .sizeHint()
            .height();
    };
    EXPECT_EQ(group(QStringLiteral("默认分组")), group(QStringLiteral("Claude Max")));
    const auto capsule = [](const QString &name) {
        return CapsuleLabel(name, 11.5, Palette::muted(), Palette::sidebarBG(), {7, 2, 7, 2})
            .sizeHint()
            .height();
    };
    EXPECT_EQ(capsule(QStringLiteral("未知分组")), capsule(QStringLiteral("Codex")));
}

// A wrapping label is whole lines of that height tall, and a long Chinese
// text wraps instead of being cut.
TEST(TextLinesTest, WrappedChineseTakesWholeLines)
{
    const QString text = QStringLiteral(
        "默认地址由 qorvex 管理员统一设置，一般不用改。已接入时改地址会立即重新应用；"
        "还没接入的，选密钥点「应用」后生效。");
    std::unique_ptr<TextLabel> label(
        ViewText::wrapping(text, 11.5, Palette::muted(), QFont::Normal, nullptr));
    const QFontMetrics metrics(label->font());
    const int oneLine = label->heightForWidth(4000);
    EXPECT_EQ(oneLine, metrics.height());
    // Its minimum is one line, as QLabel's: a column of wrapping labels does
    // not ask for the height of every label at its narrowest.
    EXPECT_EQ(label->minimumSizeHint().height(), metrics.height());
    const int narrow = label->heightForWidth(220);
    EXPECT_GT(narrow, 2 * metrics.height());
    EXPECT_EQ((narrow - metrics.height()) % metrics.lineSpacing(), 0);
    EXPECT_LE(TextLines::measure(label->font(), text, 220).width(), 220);
    renderWidget(label.get(), QStringLiteral("TextLines-wrapped"), QSize(220, 0));
}

// Latin and Chinese text drawn side by side share one baseline: the ink of
// "x" and of "口" ends on the same pixel row.
TEST(TextLinesTest, OneBaselineForBothScripts)
{
    const QFont font = Fonts::system(14);
    const auto inkBottom = [&](const QString &text) {
        QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        TextLines::draw(painter, QRectF(0, 0, 80, 40), Qt::AlignLeft | Qt::AlignVCenter, text,
                        false);
        painter.end();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    bottom = y;
        return bottom;
    };
    const int latin = inkBottom(QStringLiteral("x"));
    // An ideograph sits a little below the baseline, never a line lower.
    EXPECT_NEAR(inkBottom(QStringLiteral("口")), latin, 2);
    EXPECT_EQ(inkBottom(QStringLiteral("x口")), std::max(latin, inkBottom(QStringLiteral("口"))));
}
