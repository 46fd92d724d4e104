#pragma once

#include <QColor>
#include <QWidget>

class SymbolLabel;

// A symbol centred on a square rounded tile: the key tile of a key card,
// the tool's tile of the information card.
class IconTile final : public QWidget
{
    Q_OBJECT

public:
    IconTile(const QString &symbol, qreal symbolSize, const QColor &symbolColor, int side,
             qreal cornerRadius, const QColor &fill, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(IconTile)

    SymbolLabel *symbolLabel() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SymbolLabel *m_symbol = nullptr;
    qreal m_cornerRadius = 0;
    QColor m_fill;
};
