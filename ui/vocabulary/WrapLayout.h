#pragma once

#include <optional>

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

// Places its items left to right at their ideal sizes (their size hints) and
// starts a new row when the next item would cross the right edge, like words
// in a paragraph. Rows are left-aligned, items top-aligned; the first item of
// a row never wraps; when it alone is wider than the row it is given the
// row's width, or its minimum width when that is wider. Hidden widgets
// take no place. Nothing is cached: every pass asks every item anew.
class WrapLayout final : public QLayout
{
    Q_OBJECT

public:
    explicit WrapLayout(qreal spacing = 8, QWidget *parent = nullptr);
    ~WrapLayout() override;
    Q_DISABLE_COPY_MOVE(WrapLayout)

    qreal wrapSpacing() const { return m_spacing; }
    void setWrapSpacing(qreal spacing);

    // The size the items need when the parent offers `width` (none: no
    // limit): the widest row's extent and the rows' total height.
    QSizeF sizeThatFits(std::optional<qreal> width) const;
    // Where each item goes, in order, inside `bounds`.
    QList<QRectF> placements(const QRectF &bounds) const;

    // QLayout
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int spacing() const override;
    void setSpacing(int spacing) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The items' ideal sizes, each one no wider than `limit` as far as its
    // minimum width allows.
    QList<QSizeF> idealSizes(qreal limit) const;
    QList<QLayoutItem *> visibleItems() const;

    QList<QLayoutItem *> m_items;
    qreal m_spacing = 8;
};
