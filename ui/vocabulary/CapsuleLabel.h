#pragma once

#include "ui/vocabulary/TextLabel.h"

// A short text on a filled capsule: the group name of a key card.
class CapsuleLabel final : public TextLabel
{
    Q_OBJECT

public:
    CapsuleLabel(const QString &text, qreal size, const QColor &textColor, const QColor &fill,
                 QMargins padding, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CapsuleLabel)

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
