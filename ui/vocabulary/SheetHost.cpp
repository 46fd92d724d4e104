#include "ui/vocabulary/SheetHost.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QFocusFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>

#include "ui/vocabulary/OverlayScrollBar.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PartsAccessible.h"
#include "ui/vocabulary/Sheet.h"

namespace {

// Room around the panel for its shadow (none above: it hangs from the top).
constexpr int shadowMargin = 18;
constexpr qreal cornerRadius = 12;
// How dark the content under a sheet gets.
constexpr qreal dimming = 0.22;

// The sheet's panel: a soft shadow, the page background with rounded lower
// corners and a hairline around it.
class SheetPanel final : public QWidget
{
public:
    explicit SheetPanel(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sheetPanel"));
    }

    QRectF card() const
    {
        return QRectF(rect()).adjusted(shadowMargin, 0, -shadowMargin, -shadowMargin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The top corners lie above the panel: only the lower ones show.
        const QRectF shape = card().adjusted(0, -cornerRadius - 1, 0, 0);
        painter.setPen(Qt::NoPen);
        constexpr int steps = shadowMargin;
        for (int i = steps; i >= 1; --i) {
            const qreal grow = i;
            const qreal alpha = 0.2 * 2.0 / (steps + 1) * (1.0 - (grow - 1) / steps);
            painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)));
            painter.drawRoundedRect(
                shape.translated(0, 4).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                cornerRadius + grow / 2, cornerRadius + grow / 2);
        }
        painter.setBrush(Palette::pageBG());
        painter.setPen(QPen(Palette::line(), 1));
        painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
};

const char *const blockedProperty = "coveredBySheet";

// The content under a window's sheets as assistive tools meet it: while a
// sheet shows, only the sheet's layer and what is stacked above it (a banner)
// are its parts; the page under the sheet is out of reach.
class CoveredContentAccessible final : public PartsAccessible
{
public:
    using PartsAccessible::PartsAccessible;

private:
    QList<QWidget *> parts() const override
    {
        const auto *host =
            widget()->findChild<const SheetHost *>(QString(), Qt::FindDirectChildrenOnly);
        bool reached = !host || !host->current();
        QList<QWidget *> all;
        for (QObject *object : widget()->children()) {
            reached = reached || object == host;
            auto *part = qobject_cast<QWidget *>(object);
            if ((reached || qobject_cast<QMenuBar *>(part)) && part && !part->isWindow() &&
                !qobject_cast<QFocusFrame *>(part) && !qobject_cast<QMenu *>(part))
                all.append(part);
        }
        return all;
    }
};

QAccessibleInterface *coveredContentAccessible(const QString &className, QObject *object)
{
    // Asked about every object, the web engine's Quick items too, which come
    // without RTTI: the type is read through the meta-object system before
    // anything of the object is touched (qobject_cast to QWidget would call
    // one of its members).
    auto *content = static_cast<QWidget *>(QWidget::staticMetaObject.cast(object));
    // Asked for the widget's own class only, before any toolkit class it
    // derives from.
    if (!content || className != QLatin1String(object->metaObject()->className()) ||
        !content->findChild<SheetHost *>(QString(), Qt::FindDirectChildrenOnly))
        return nullptr;
    return new CoveredContentAccessible(content, content->isWindow() ? QAccessible::Window
                                                                     : QAccessible::Client);
}

bool isPointerEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

int heightOf(QWidget *sheet, int width)
{
    const int wanted =
        sheet->hasHeightForWidth() ? sheet->heightForWidth(width) : sheet->sizeHint().height();
    return std::clamp(wanted, sheet->minimumHeight(),
                      std::max(sheet->minimumHeight(), sheet->maximumHeight()));
}

} // namespace

SheetHost::SheetHost(QWidget *content)
    : QWidget(content)
{
    setObjectName(QStringLiteral("sheetHost"));
    // Takes no drops either: a drag over it finds nothing that accepts one.
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    m_panel = new SheetPanel(this);
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("sheetScrollArea"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OverlayScrollBar::attach(m_scroll);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->installEventFilter(this);
    hide();
    static const bool accessible = [] {
        QAccessible::installFactory(coveredContentAccessible);
        return true;
    }();
    Q_UNUSED(accessible)
    // The content may have been read before it had a host.
    if (QAccessibleInterface *read = QAccessible::queryAccessibleInterface(content);
        read && !dynamic_cast<CoveredContentAccessible *>(read))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { keepFocusInside(now); });
}

SheetHost::~SheetHost()
{
    // The window's widgets go after this part of the host: focus changes
    // among them are none of its business any more.
    disconnect(qApp, nullptr, this, nullptr);
    // Sheets still here go with the window; their owners hold them by QPointer.
    if (m_current)
        m_current->m_host = nullptr;
}

SheetHost *SheetHost::of(QWidget *widget)
{
    QWidget *window = widget->window();
    if (auto *host = window->findChild<SheetHost *>())
        return host;
    return new SheetHost(window);
}

void SheetHost::present(Sheet *sheet)
{
    if (!sheet || sheet == m_current || m_waiting.contains(sheet))
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool focusHere = focus && focus->window() == window();
    QWidget *opener = focusHere ? focus : sheet->parentWidget();
    FocusHandOver place(opener);
    // The control that had the focus was just replaced (检查更新 by the
    // chip): the sheet goes back to where that focus was landing.
    if (const FocusHandOver landing = FocusHandOver::landingIn(window());
        !focusHere && !landing.isNull())
        place = landing;
    // Opened from inside the shown sheet, which will be gone by then: the
    // focus goes back where that sheet's goes.
    if (m_current && opener && (opener == m_current || m_current->isAncestorOf(opener))) {
        opener = m_opener;
        place = m_openerPlace;
    }
    if (m_current) {
        m_waiting.append(sheet);
        m_waitingOpeners.append(opener);
        m_waitingPlaces.append(place);
        return;
    }
    m_opener = opener;
    m_openerPlace = place;
    showSheet(sheet);
}

void SheetHost::showSheet(Sheet *sheet)
{
    m_home = sheet->parentWidget();
    m_current = sheet;
    sheet->m_host = this;
    m_scroll->setWidget(sheet);
    sheet->setAutoFillBackground(false);
    sheet->installEventFilter(this);
    if (QWidget *content = parentWidget())
        setGeometry(content->rect());
    place();
    raise();
    show();
    sheet->show();
    m_guarding = true;
    sheet->focusInside();
    m_guarding = false;
    // What stays above the layer is raised by now.
    Q_EMIT panelChanged();
    block(true);
    QAccessibleEvent started(sheet, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&started);
}

void SheetHost::dismiss(Sheet *sheet)
{
    release(sheet, false);
}

void SheetHost::release(Sheet *sheet, bool dying)
{
    if (!sheet)
        return;
    if (const qsizetype waiting = m_waiting.indexOf(sheet); waiting >= 0) {
        m_waiting.removeAt(waiting);
        m_waitingOpeners.removeAt(waiting);
        m_waitingPlaces.removeAt(waiting);
        sheet->m_host = nullptr;
        return;
    }
    if (sheet != m_current)
        return;
    m_current = nullptr;
    sheet->m_host = nullptr;
    // The focus leaves before the sheet does, so Qt never hands it on to
    // whatever comes next in the window's chain.
    QWidget *focus = QApplication::focusWidget();
    const bool next = std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                  [](const QPointer<Sheet> &waiting) { return !waiting.isNull(); });
    if (!next)
        block(false);
    if (focus && (focus == sheet || sheet->isAncestorOf(focus))) {
        // The opener, or the nearest control of its page when it is gone.
        QWidget *back = next ? nullptr : m_openerPlace.target();
        if (back && back->window() == window())
            back->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }
    // A sheet being destroyed leaves its place by itself.
    if (!dying) {
        sheet->removeEventFilter(this);
        m_scroll->takeWidget();
        sheet->hide();
        // Back with its owner (or the window, when its owner is gone).
        sheet->setParent(m_home ? m_home.data() : parentWidget());
    }
    m_home = nullptr;
    if (dying && next)
        // Once the sheet is gone from the scroll view.
        QMetaObject::invokeMethod(this, &SheetHost::showNext, Qt::QueuedConnection);
    else
        showNext();
}

void SheetHost::showNext()
{
    if (m_current)
        return;
    while (!m_waiting.isEmpty()) {
        const QPointer<Sheet> following = m_waiting.takeFirst();
        const QPointer<QWidget> followingOpener = m_waitingOpeners.takeFirst();
        const FocusHandOver followingPlace = m_waitingPlaces.takeFirst();
        if (following) {
            m_opener = followingOpener;
            m_openerPlace = followingPlace;
            showSheet(following);
            return;
        }
    }
    m_opener = nullptr;
    m_openerPlace = FocusHandOver();
    block(false);
    hide();
    Q_EMIT panelChanged();
}

bool SheetHost::event(QEvent *event)
{
    // Nothing under the sheet takes the pointer.
    if (isPointerEvent(event->type())) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    } else if (watched == m_current &&
               (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void SheetHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, dimming));
}

void SheetHost::place()
{
    if (!m_current)
        return;
    const int room = std::max(1, height() - bottomRoom);
    const int inner = std::min(heightOf(m_current, sheetWidth), room);
    const int panelWidth = sheetWidth + 2 * shadowMargin;
    const QRect panel((width() - panelWidth) / 2, 0, panelWidth, inner + shadowMargin);
    const bool moved = m_panel->geometry() != panel;
    m_panel->setGeometry(panel);
    m_scroll->setGeometry(shadowMargin, 0, sheetWidth, inner);
    if (moved)
        Q_EMIT panelChanged();
}

void SheetHost::block(bool on)
{
    if (!on) {
        for (const QPointer<QWidget> &covered : std::as_const(m_blocked))
            if (covered) {
                covered->setProperty(blockedProperty, false);
                covered->setEnabled(true);
            }
        m_blocked.clear();
        return;
    }
    QWidget *content = parentWidget();
    if (!m_blocked.isEmpty() || !content)
        return;
    // What is stacked under the layer; a part its owner disabled stays so.
    for (QObject *object : content->children()) {
        if (object == this)
            break;
        auto *covered = qobject_cast<QWidget *>(object);
        // A menu bar stays in reach, also where the layer lies over it.
        if (!covered || covered->isWindow() || qobject_cast<QMenuBar *>(covered) ||
            covered->testAttribute(Qt::WA_ForceDisabled))
            continue;
        covered->setProperty(blockedProperty, true);
        covered->setEnabled(false);
        m_blocked.append(covered);
    }
}

bool SheetHost::looksEnabled(const QWidget *widget)
{
    if (widget->isEnabled())
        return true;
    for (const QWidget *up = widget; up; up = up->parentWidget())
        if (up->testAttribute(Qt::WA_ForceDisabled))
            return up->property(blockedProperty).toBool();
    return false;
}

bool SheetHost::covers(const QWidget *widget) const
{
    return std::any_of(m_blocked.cbegin(), m_blocked.cend(), [widget](const QPointer<QWidget> &w) {
        return w && (w == widget || w->isAncestorOf(widget));
    });
}

void SheetHost::keepFocusInside(QWidget *now)
{
    if (!m_current || !now || m_guarding || now->window() != window())
        return;
    if (now == m_current || m_current->isAncestorOf(now)) {
        m_scroll->ensureWidgetVisible(now, 0, 12);
        return;
    }
    // Alt took the keyboard to the menu bar; it gives the focus back to the
    // sheet's control when it is done.
    if (qobject_cast<QMenuBar *>(now))
        return;
    // The keyboard stays with the sheet while it shows.
    m_guarding = true;
    m_current->focusInside();
    m_guarding = false;
}
