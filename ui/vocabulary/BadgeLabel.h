#pragma once

#include "ui/vocabulary/TextLabel.h"
#include <QColor>

// A short one-line text on a capsule whose colours can change: the badges of the
// address card and the sidebar.
class BadgeLabel final : public TextLabel
{
    Q_OBJECT

public:
    BadgeLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BadgeLabel)

    void setColors(const QColor &text, const QColor &fill);
    const QColor &fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
