#pragma once

#include <QAbstractButton>

// One address the service advertises, as a choice under the address field:
// its title over the address; highlighted when the field holds that address.
class AddressChip final : public QAbstractButton
{
    Q_OBJECT

public:
    AddressChip(const QString &title, const QString &address, const QString &note,
                QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AddressChip)

    const QString &address() const { return m_address; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_address;
    bool m_selected = false;
};
