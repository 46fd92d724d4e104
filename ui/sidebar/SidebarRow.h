#pragma once

#include <optional>

#include <QAbstractButton>

class BadgeLabel;
class ElidedLabel;
class QLabel;
class QPushButton;
class SymbolLabel;

// One entry of the sidebar: icon and title, with an optional green badge, an
// optional quick-action pill, and an outward arrow for external pages. A click
// anywhere on the row emits clicked(); the pill emits action2() only.
class SidebarRow final : public QAbstractButton
{
    Q_OBJECT

public:
    SidebarRow(const QString &title, const QString &symbol, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SidebarRow)

    // The pill's tooltip for its text.
    static QString action2Tooltip(const QString &action2, const QString &title);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setBadge(const std::optional<QString> &badge);
    void setAction2(const std::optional<QString> &action2);
    void setExternal(bool external);
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void action2Triggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void applyColors();
    QRect shape() const;

    bool m_selected = false;
    bool m_hover = false;
    SymbolLabel *m_icon = nullptr;
    ElidedLabel *m_title = nullptr;
    BadgeLabel *m_badge = nullptr;
    QPushButton *m_pill = nullptr;
    SymbolLabel *m_arrow = nullptr;
};
