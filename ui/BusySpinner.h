#pragma once

#include <QWidget>

class QVariantAnimation;

// A small indeterminate spinner: a turning arc in the text colour.
class BusySpinner final : public QWidget
{
    Q_OBJECT

public:
    explicit BusySpinner(int side, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BusySpinner)

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_turn = nullptr;
    int m_angle = 0;
};
