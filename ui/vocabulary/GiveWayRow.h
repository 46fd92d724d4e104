#pragma once

#include <QLayout>
#include <QList>

// A horizontal row of items at their ideal widths, centred vertically and
// left-aligned. When the row is narrower than they need, the items give up
// width in their order: the first one shrinks down to its minimum width
// before the next one gives anything. Hidden widgets take no place.
class GiveWayRow final : public QLayout
{
    Q_OBJECT

public:
    explicit GiveWayRow(int spacing, QWidget *parent = nullptr);
    ~GiveWayRow() override;
    Q_DISABLE_COPY_MOVE(GiveWayRow)

    // The width each visible item gets in a row `width` wide, in order.
    QList<int> widthsIn(int width) const;

    // QLayout
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> visibleItems() const;
    int gaps(qsizetype items) const;

    QList<QLayoutItem *> m_items;
};
