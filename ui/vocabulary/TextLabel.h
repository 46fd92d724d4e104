#pragma once

#include <array>

#include <QLabel>

// A plain-text label in the system font at a size, weight and colour. Texts
// are shown verbatim: never as rich text or as translation keys. Every line
// is as tall as the Latin face's line, whatever the script (see TextLines).
class TextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TextLabel(const QString &text, qreal size, const QColor &color,
                       QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TextLabel)

    void setColor(const QColor &color);
    QColor color() const;
    // Lets the text wrap over as many lines as it needs.
    void setWrapping(bool wrap);
    // A single line that gives up width by cutting the text with an ellipsis;
    // while cut, hovering shows the whole text.
    void setElideMode(Qt::TextElideMode mode);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Selectable text is drawn by QLabel's own text control.
    bool drawsItself() const;
    int textHeight(int width) const;

    Qt::TextElideMode m_elideMode = Qt::ElideNone;
    // The last heights measured, by text, font and width (-1: one line).
    struct Measured
    {
        QString text;
        QFont font;
        int width = 0;
        int height = 0;
    };
    mutable std::array<Measured, 2> m_measured;
    mutable int m_nextMeasured = 0;
};
