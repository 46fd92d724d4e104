#include "ui/vocabulary/Sheet.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>

#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PartsAccessible.h"
#include "ui/vocabulary/ReadingOrder.h"
#include "ui/vocabulary/SheetHost.h"

namespace {

// A sheet as assistive tools meet it: a dialog named by its title, whose
// parts are read top to bottom, left to right, as they are laid out.
class SheetAccessible final : public PartsAccessible
{
public:
    explicit SheetAccessible(Sheet *sheet)
        : PartsAccessible(sheet, QAccessible::Dialog)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return sheet()->title();
        if (kind == QAccessible::Description)
            return sheet()->description();
        return QAccessibleWidget::text(kind);
    }
    // Presented in a window, it is that window's modal dialog.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = sheet()->hosted();
        return state;
    }

private:
    const Sheet *sheet() const { return static_cast<const Sheet *>(widget()); }

    QList<QWidget *> parts() const override
    {
        QList<QWidget *> all;
        for (QObject *object : widget()->children()) {
            auto *part = qobject_cast<QWidget *>(object);
            if (part && !part->isWindow() && part->isVisibleTo(widget()) &&
                !sheet()->showsDescription(part))
                all.append(part);
        }
        std::stable_sort(all.begin(), all.end(), [](const QWidget *a, const QWidget *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return all;
    }
};

QAccessibleInterface *sheetAccessible(const QString &, QObject *object)
{
    if (auto *sheet = qobject_cast<Sheet *>(object))
        return new SheetAccessible(sheet);
    return nullptr;
}

bool takesTab(const QWidget *widget, const QWidget *root)
{
    return widget->isVisibleTo(root) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

Sheet::Sheet(QWidget *parent)
    : QWidget(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(sheetAccessible);
        return true;
    }();
    Q_UNUSED(accessible)
    // Made inside its opener's window, it stays out of sight until presented.
    if (parent)
        hide();
}

Sheet::~Sheet()
{
    if (m_host)
        m_host->release(this, true);
}

bool Sheet::hosted() const
{
    return !m_host.isNull();
}

void Sheet::setTitle(const QString &title)
{
    m_title = title;
    setWindowTitle(title);
    setAccessibleName(title);
    // What the description leaves out depends on the title.
    descriptionChanged();
}

void Sheet::setDescription(const QString &description, const QList<QWidget *> &shownIn)
{
    m_describedBy.clear();
    for (QWidget *part : shownIn)
        m_describedBy.append(part);
    if (description == m_description)
        return;
    m_description = description;
    descriptionChanged();
}

bool Sheet::showsDescription(const QWidget *part) const
{
    return std::any_of(m_describedBy.cbegin(), m_describedBy.cend(),
                       [part](const QPointer<QWidget> &shown) { return shown == part; });
}

void Sheet::descriptionChanged()
{
    if (!QAccessible::isActive() || !isVisible())
        return;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void Sheet::open()
{
    if (m_open)
        return;
    m_open = true;
    m_result = Rejected;
    if (parentWidget()) {
        SheetHost::of(parentWidget())->present(this);
        return;
    }
    show();
    QAccessibleEvent started(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&started);
}

int Sheet::exec()
{
    const QPointer<Sheet> self(this);
    QEventLoop loop;
    connect(this, &Sheet::finished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    open();
    if (m_open)
        loop.exec(QEventLoop::DialogExec);
    return self ? m_result : Rejected;
}

void Sheet::done(int result)
{
    m_result = result;
    const bool wasOpen = m_open;
    m_open = false;
    if (m_host)
        m_host->dismiss(this);
    else if (wasOpen)
        hide();
    if (wasOpen) {
        QAccessibleEvent ended(this, QAccessible::DialogEnd);
        QAccessible::updateAccessibility(&ended);
    }
    Q_EMIT finished(result);
    Q_EMIT result == Accepted ? accepted() : rejected();
}

void Sheet::reject()
{
    done(Rejected);
}

void Sheet::setDefaultButton(QAbstractButton *button)
{
    m_defaultButton = button;
}

void Sheet::setFirstFocus(QWidget *widget)
{
    m_firstFocus = widget;
}

QList<QWidget *> Sheet::tabStops() const
{
    QList<QWidget *> stops;
    const QList<QWidget *> order = ReadingOrder::of(const_cast<Sheet *>(this));
    for (QWidget *widget : order)
        if (widget != this && takesTab(widget, this))
            stops.append(widget);
    return stops;
}

void Sheet::focusInside()
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus) && focus->isVisibleTo(this))
        return;
    QWidget *first = m_firstFocus && takesTab(m_firstFocus, this) ? m_firstFocus.data() : nullptr;
    if (!first) {
        const QList<QWidget *> stops = tabStops();
        first = stops.isEmpty() ? nullptr : stops.first();
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool Sheet::focusNextPrevChild(bool next)
{
    // Round the sheet's own controls, never out into the window under it.
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return true;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = focus ? stops.indexOf(focus) : -1;
    if (at < 0 && focus && isAncestorOf(focus)) {
        // A control Tab does not stop at (or one just disabled): go on from
        // its place in reading order.
        const QList<QWidget *> order = ReadingOrder::of(this);
        const qsizetype place = order.indexOf(focus);
        for (qsizetype i = 0; i < stops.size() && place >= 0; ++i)
            if (order.indexOf(stops.at(i)) < place)
                at = i;
        if (!next)
            ++at;
    }
    const qsizetype count = stops.size();
    const qsizetype target =
        at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : -1) + count) % count;
    stops.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Sheet::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        QAbstractButton *press =
            focused && isAncestorOf(focused) ? focused : m_defaultButton.data();
        if (press && press->isEnabled() && press->isVisibleTo(this))
            press->click();
        event->accept();
        return;
    }
    // Nothing the sheet leaves reaches the window under it.
    event->accept();
}

void Sheet::paintEvent(QPaintEvent *)
{
    // In a host, the host's panel draws the background with its corners.
    if (m_host)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Palette::pageBG());
}

void Sheet::closeEvent(QCloseEvent *event)
{
    if (m_open)
        reject();
    if (m_open)
        event->ignore();
    else
        event->accept();
}

void Sheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusInside();
}
