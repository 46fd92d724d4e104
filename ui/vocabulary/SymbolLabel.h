#pragma once

#include <QLabel>

// One symbol ("key.fill") drawn as an icon glyph at a size and colour.
class SymbolLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit SymbolLabel(const QString &name, qreal size, const QColor &color,
                         QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SymbolLabel)

    void setSymbol(const QString &name);
    QString symbol() const { return m_name; }
    void setColor(const QColor &color);
    QColor color() const;

private:
    QString m_name;
};
