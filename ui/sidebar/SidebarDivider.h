#pragma once

#include <optional>

#include <QWidget>

// The handle between the sidebar and the page area. It draws a hairline (a
// wider brand stripe while hovered or dragged) and reports the sidebar width
// a drag asks for; its hit area reaches 3 points past the line on each side.
// It takes the keyboard focus too: the arrow keys move it by `keyStep`, Home
// and End to the narrowest and widest sidebar, within the drag's bounds.
// Assistive tools meet a split pane whose value is the sidebar width.
class SidebarDivider final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hitMargin = 3;
    static constexpr double keyStep = 10;

    explicit SidebarDivider(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SidebarDivider)

    // The width the divider takes in the row: 1, or 3 while active.
    int lineWidth() const { return isActive() ? 3 : 1; }
    bool isActive() const { return m_hover || m_start.has_value(); }
    // The sidebar width the next drag starts from.
    void setSidebarWidth(double width) { m_width = width; }
    double sidebarWidth() const { return m_width; }
    // Moves to the width (clamped), as a drag or a key does.
    void moveTo(double width);

Q_SIGNALS:
    void widthDragged(double width);
    void activeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHover(bool hover);

    double m_width = 0;
    bool m_hover = false;
    bool m_pressed = false;
    double m_pressX = 0;
    // The width when the current drag began; nothing while no drag runs.
    std::optional<double> m_start;
};
