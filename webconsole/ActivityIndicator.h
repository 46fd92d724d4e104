#pragma once

#include <QTimer>
#include <QWidget>

// A small spinning activity indicator: twelve ticks, the brightest one
// turning while the widget is shown.
class ActivityIndicator final : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityIndicator(int size = 16, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ActivityIndicator)

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size = 16;
    int m_step = 0;
    QTimer m_timer;
};
