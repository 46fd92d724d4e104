/*
 * Builds a banner card widget: a row holding the kind's symbol, wrapping text and a close button,
 * inset by shadowMargin so the painted shadow fits inside the widget. The close button only clears
 * the model's banner. cardHeightFor asks the row layout for its height at a given card width.
 * paintEvent draws a stacked soft shadow, then the white rounded card with a border tinted for
 * errors.
 */
#include "ui/window/BannerView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "account/model/AppModel.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Notice.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

namespace {

constexpr int maxWidth = 560;

QString kindSymbol(Banner::Kind kind)
{
    switch (kind) {
    case Banner::Kind::error:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Banner::Kind::ok:
        return QStringLiteral("checkmark.circle.fill");
    case Banner::Kind::info:
        return QStringLiteral("info.circle.fill");
    }
    // Reached only for a value outside the listed kinds, which gets an empty symbol name.
    return {};
}

QColor kindColor(Banner::Kind kind)
{
    switch (kind) {
    case Banner::Kind::error:
        return Palette::danger();
    case Banner::Kind::ok:
        return Palette::ok();
    case Banner::Kind::info:
        return Palette::brand();
    }
    // Fallback colour for a value outside the listed kinds.
    return Palette::ink();
}

} // namespace

int BannerView::widthIn(int areaWidth)
{
    // Caps the card at 560; narrower areas give the card their full width.
    return std::min(maxWidth, areaWidth);
}

BannerView::BannerView(AppModel &model, const Banner &banner, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_banner(banner)
{
    setObjectName(QStringLiteral("banner"));
    // Announced when it appears, as a notification named by its text.
    setAccessibleName(banner.text);
    Notice::mark(this);
    auto *row = new QHBoxLayout(this);
    // Every side includes shadowMargin, so the layout's content sits inside the card that
    // paintEvent draws.
    row->setContentsMargins(shadowMargin + 16, shadowMargin + 12, shadowMargin + 16,
                            shadowMargin + 12);
    row->setSpacing(10);
    auto *symbol = new SymbolLabel(kindSymbol(banner.kind), 13, kindColor(banner.kind), this);
    symbol->setObjectName(QStringLiteral("bannerSymbol"));
    row->addWidget(symbol, 0, Qt::AlignTop);
    QLabel *text = ViewText::wrapping(banner.text, 13, Palette::ink(), QFont::Normal, this);
    text->setObjectName(QStringLiteral("bannerText"));
    // Stretch 1 lets the text take the remaining width and wrap, while the symbol and the close
    // button keep their hints.
    row->addWidget(text, 1, Qt::AlignTop);
    row->addSpacing(8);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("bannerClose"));
    close->setAccessibleName(QStringLiteral("关闭"));
    FocusRing::follow(close, 6);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setText(Symbols::text(QStringLiteral("xmark")));
    close->setFont(Symbols::font(11));
    ViewText::paint(close, Palette::muted());
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // The view does not remove itself: RootView reacts to the model's bannerChanged and takes this
    // view away.
    connect(close, &QToolButton::clicked, this, [this] { m_model.setBanner(std::nullopt); });
    row->addWidget(close, 0, Qt::AlignTop);
}

int BannerView::cardHeightFor(int cardWidth) const
{
    // The layout's margins include the shadow room, so the width is widened by it before asking
    // and the height reduced after; a card width of 500 asks for 536 and subtracts 36.
    return layout()->heightForWidth(cardWidth + 2 * shadowMargin) - 2 * shadowMargin;
}

void BannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card =
        QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    // A soft shadow: black at 0.12 in total, spread over 14 points, 4 points down.
    painter.setPen(Qt::NoPen);
    constexpr int steps = 14;
    for (int i = steps; i >= 1; --i) {
        const qreal grow = i;
        // The innermost ring gets 0.016, and each ring further out gets a fourteenth less; the 14
        // weights sum to 7.5, and 0.016 × 7.5 gives the total. The rings are drawn largest first,
        // so the smaller, darker ones stack on top.
        const qreal alpha = 0.12 * 2.0 / (steps + 1) * (1.0 - (grow - 1) / steps);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)));
        painter.drawRoundedRect(
            card.translated(0, 4).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), 12 + grow / 2,
            12 + grow / 2);
    }
    const bool error = m_banner.kind == Banner::Kind::error;
    painter.setBrush(Qt::white);
    painter.setPen(
        QPen(error ? Palette::withOpacity(Palette::danger(), 0.35) : Palette::line(), 1));
    // Inset by half a pixel so the one-pixel border lies on whole pixels.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
