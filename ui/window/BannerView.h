#pragma once

#include <QWidget>

#include "account/model/Banner.h"

class AppModel;
class QLabel;

// One banner at the top of the page area: the kind's symbol, the text that
// wraps as far as it needs, and a close button that removes it at once.
class BannerView final : public QWidget
{
    Q_OBJECT

public:
    // The width the banner takes in a detail area of the given width.
    static int widthIn(int areaWidth);
    // Room around the card for its shadow.
    static constexpr int shadowMargin = 18;

    BannerView(AppModel &model, const Banner &banner, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BannerView)

    const Banner &banner() const { return m_banner; }
    // The banner card's height (without the shadow room) for a card width.
    int cardHeightFor(int cardWidth) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    Banner m_banner;
};
