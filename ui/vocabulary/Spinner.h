#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;

// A small indeterminate progress spinner: twelve spokes that fade around the
// circle. `scale` shrinks the drawing within the widget's 16 by 16 frame.
class Spinner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int naturalSize = 16;

    explicit Spinner(qreal scale = 1.0, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(Spinner)

    QSize sizeHint() const override { return {naturalSize, naturalSize}; }
    void setColor(const QColor &color);

    // Draws the spinner of diameter `diameter` centred in `frame`; `phase`
    // is the spoke that is darkest (0 to 11).
    static void paint(QPainter &painter, const QRectF &frame, qreal diameter, const QColor &color,
                      int phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_scale = 1.0;
    QColor m_color;
    int m_phase = 0;
    QTimer m_timer;
};
