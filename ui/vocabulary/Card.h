#pragma once

#include <QWidget>

// The card look around any content: 18 of padding, a rounded rectangle of
// radius 14 filled white (or `brandSoft` at 0.55 when highlighted) and
// stroked with `line` at 1 (or `brand` at 1.5 when highlighted).
class Card final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 18;
    static constexpr qreal cornerRadius = 14;

    explicit Card(QWidget *content, bool highlighted = false, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(Card)

    QWidget *content() const { return m_content; }
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content = nullptr;
    bool m_highlighted = false;
};

// Wraps the content in the card look.
Card *card(QWidget *content, bool highlighted = false);
