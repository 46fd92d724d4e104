#pragma once

#include <QAbstractButton>

// One address the service advertises, as a choice under the address field:
// its title over the address; highlighted when the field holds that address.
// A chip wider than its row cuts both texts with an ellipsis and shows the
// whole address in its tooltip, above the note.
class AddressChip final : public QAbstractButton
{
    Q_OBJECT

public:
    AddressChip(const QString &title, const QString &address, const QString &note,
                QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AddressChip)

    const QString &address() const { return m_address; }
    const QString &note() const { return m_note; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    // Narrower than its texts when the row is: they end in "…".
    QSize minimumSizeHint() const override;
    // Whether the address is cut to fit.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    QString m_address;
    QString m_note;
    bool m_selected = false;
};
