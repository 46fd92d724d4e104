#pragma once

#include <QColor>
#include <QLabel>

// A short one-line text on a filled capsule: the badges of the address card
// and the sidebar.
class CapsuleLabel final : public QLabel
{
    Q_OBJECT

public:
    CapsuleLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CapsuleLabel)

    void setColors(const QColor &text, const QColor &fill);
    const QColor &fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
