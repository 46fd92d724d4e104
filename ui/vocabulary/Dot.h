#pragma once

#include <QColor>
#include <QWidget>

// A small filled circle, such as the in-use marker.
class Dot final : public QWidget
{
    Q_OBJECT

public:
    Dot(int diameter, const QColor &color, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(Dot)

    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
