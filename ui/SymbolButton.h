#pragma once

#include <QAbstractButton>
#include <QColor>

// A text-only link button with a leading symbol, in the link colour; the whole
// label (symbol and text) reacts to clicks.
class SymbolButton final : public QAbstractButton
{
    Q_OBJECT

public:
    SymbolButton(const QString &symbol, const QString &text, const QFont &font,
                 QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SymbolButton)

    // A symbol after the text instead of before it.
    void setTrailingSymbol(bool trailing);
    void setSymbol(const QString &symbol);
    void setColor(const QColor &color);
    const QString &symbol() const { return m_symbol; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    bool m_trailing = false;
};
