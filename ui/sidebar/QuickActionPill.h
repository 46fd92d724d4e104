#pragma once

#include <QPushButton>

// The brand-filled capsule of a sidebar row that installs or downloads a
// missing tool.
class QuickActionPill final : public QPushButton
{
    Q_OBJECT

public:
    explicit QuickActionPill(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(QuickActionPill)

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
