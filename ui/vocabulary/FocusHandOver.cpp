#include "ui/vocabulary/FocusHandOver.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "ui/vocabulary/ReadingOrder.h"

namespace {

const char *const pageProperty = "focusPage";
const char *const pageStartProperty = "focusToPageStart";

// The places of focus that left a window and has not landed yet.
QList<FocusHandOver> &landing()
{
    static QList<FocusHandOver> places;
    return places;
}

bool isPage(const QWidget *widget)
{
    return widget->property(pageProperty).toBool();
}

// Inside a layer that shows over the page (a window's sheets).
bool overPage(const QWidget *widget, const QWidget *page)
{
    for (const QWidget *up = widget->parentWidget(); up && up != page; up = up->parentWidget())
        if (up->inherits("SheetHost"))
            return true;
    return false;
}

bool takesFocusNow(const QWidget *widget, const QWidget *window)
{
    return widget->window() == window && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

// How far apart two rectangles lie (0 when they touch or overlap).
qint64 gap(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

void FocusHandOver::markPage(QWidget *page)
{
    page->setProperty(pageProperty, true);
}

void FocusHandOver::toPageStartWhenGone(QWidget *view)
{
    view->setProperty(pageStartProperty, true);
}

FocusHandOver::FocusHandOver(QWidget *control)
    : m_control(control)
    , m_window(control ? control->window() : nullptr)
{
    if (!control)
        return;
    m_rect = QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    for (QWidget *up = control; up; up = up->parentWidget()) {
        m_pageStart = m_pageStart || up->property(pageStartProperty).toBool();
        if (up != control)
            m_ancestors.append(up);
        if (m_page < 0 && (isPage(up) || up->isWindow()))
            m_page = std::max<qsizetype>(0, m_ancestors.size() - 1);
        if (up->isWindow())
            break;
    }
}

QWidget *FocusHandOver::target() const
{
    if (!m_window)
        return nullptr;
    if (m_control && takesFocusNow(m_control, m_window) && !m_pageStart)
        return m_control;
    // The nearest view of the old place that is still in the window, shown.
    qsizetype found = -1;
    for (qsizetype i = 0; i < m_ancestors.size() && found < 0; ++i) {
        const QWidget *up = m_ancestors.at(i);
        if (up && up->window() == m_window && up->isVisible())
            found = i;
    }
    if (found < 0)
        return nullptr;
    // After a login, or when the page itself went (another page shows in
    // its place), the start of the page; else the nearest control.
    const bool start = m_pageStart || found > m_page;
    QWidget *scope = m_pageStart && found <= m_page ? m_ancestors.at(m_page).data()
                                                    : m_ancestors.at(found).data();
    QWidget *nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    const QList<QWidget *> order = ReadingOrder::of(scope);
    for (QWidget *candidate : order) {
        if (!takesFocusNow(candidate, m_window) || overPage(candidate, scope))
            continue;
        if (start)
            return candidate;
        const QRect at(candidate->mapTo(m_window, QPoint(0, 0)), candidate->size());
        const qint64 distance = gap(at, m_rect);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

void FocusHandOver::leave(QWidget *leaving)
{
    QWidget *window = leaving->window();
    QWidget *focus = window->focusWidget();
    if (!focus || (focus != leaving && !leaving->isAncestorOf(focus)))
        return;
    const FocusHandOver place(focus);
    focus->clearFocus();
    landing().append(place);
    // Two turns of the event loop: the first lets the views that replace the
    // leaving one post their own work (a layout shows what it was given in a
    // queued call), the second comes after it.
    QTimer::singleShot(0, window, [window, place] {
        QTimer::singleShot(0, window, [window, place] {
            landing().removeIf([&place](const FocusHandOver &waiting) {
                return waiting.m_window.isNull() ||
                       (waiting.m_window == place.m_window && waiting.m_rect == place.m_rect &&
                        waiting.m_control == place.m_control);
            });
            if (window->focusWidget())
                return;
            if (QWidget *next = place.target())
                next->setFocus(Qt::OtherFocusReason);
        });
    });
}

FocusHandOver FocusHandOver::landingIn(const QWidget *window)
{
    if (!window || window->focusWidget())
        return {};
    const QList<FocusHandOver> &places = landing();
    for (auto place = places.crbegin(); place != places.crend(); ++place)
        if (place->m_window == window)
            return *place;
    return {};
}
