#pragma once

#include <QString>
#include <QWidget>

// A tool's symbol centred on a soft rounded square: the icon of a card.
class IconTile final : public QWidget
{
    Q_OBJECT

public:
    explicit IconTile(const QString &symbol, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(IconTile)

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};
