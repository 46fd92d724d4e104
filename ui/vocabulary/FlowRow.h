#pragma once

#include <QWidget>

class WrapLayout;

// A row of views that wraps like words: WrapLayout with a spacing of 8.
class FlowRow final : public QWidget
{
    Q_OBJECT

public:
    explicit FlowRow(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FlowRow)

    void addWidget(QWidget *widget);
    WrapLayout *wrapLayout() const { return m_layout; }

private:
    WrapLayout *m_layout = nullptr;
};
