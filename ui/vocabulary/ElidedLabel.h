#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis when it is too narrow
// (at the end or in the middle) instead of growing or wrapping. While cut,
// its tooltip holds the whole text.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ElidedLabel)

    void setFullText(const QString &text);
    const QString &fullText() const { return m_text; }
    // The text as drawn at the current width.
    QString shownText() const;
    bool isElided() const;
    // Lets the mouse select the text while it is shown whole; a cut text is
    // not selectable, so a copy never holds the ellipsis.
    void setSelectableWhenWhole(bool selectable);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int lineHeight() const;
    void followWidth();

    QString m_text;
    Qt::TextElideMode m_mode = Qt::ElideRight;
    bool m_selectableWhenWhole = false;
};
