#include "ui/vocabulary/Notice.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "ui/vocabulary/PartsAccessible.h"

namespace {

constexpr const char *marker = "qorvexNotice";

// A notice as assistive tools meet it: its text is its name, so it is read
// whole in one go; only what can be pressed is listed below it.
class NoticeAccessible final : public PartsAccessible
{
public:
    explicit NoticeAccessible(QWidget *widget)
        : PartsAccessible(widget, QAccessible::Notification)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return PartsAccessible::text(kind);
        if (const auto *label = qobject_cast<const QLabel *>(widget()))
            return label->text();
        return widget()->accessibleName();
    }

private:
    QList<QWidget *> parts() const override
    {
        QList<QWidget *> controls;
        for (QWidget *part : widget()->findChildren<QWidget *>()) {
            if (!part->isWindow() && part->focusPolicy() != Qt::NoFocus &&
                part->isVisibleTo(widget()))
                controls.append(part);
        }
        return controls;
    }
};

QAccessibleInterface *noticeAccessible(const QString &, QObject *object)
{
    // Asked about every object, the web engine's Quick items too (built
    // without RTTI): the type is read through the meta-object system before
    // the object is touched.
    auto *widget = static_cast<QWidget *>(QWidget::staticMetaObject.cast(object));
    if (!widget || !widget->property(marker).toBool())
        return nullptr;
    return new NoticeAccessible(widget);
}

// Raises the alert each time the notice shows, after Qt has told that it
// appeared.
class AlertOnShow final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && QAccessible::isActive()) {
            QAccessibleEvent alert(watched, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace Notice {

void mark(QWidget *widget)
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    if (isMarked(widget))
        return;
    widget->setProperty(marker, true);
    // A label made while a bridge listens already has Qt's reading of it (its
    // text was announced as it was set): that one goes, ours comes instead.
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(widget);
    if (known && !dynamic_cast<NoticeAccessible *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    widget->installEventFilter(new AlertOnShow(widget));
}

bool isMarked(const QWidget *widget)
{
    return widget->property(marker).toBool();
}

} // namespace Notice
