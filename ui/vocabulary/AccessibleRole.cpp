#include "ui/vocabulary/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "ui/vocabulary/PartsAccessible.h"

namespace {

const char *const roleProperty = "accessibleRoleOverride";
const char *const decorationProperty = "accessibleDecoration";

class DecorationAccessible final : public QAccessibleWidget
{
public:
    explicit DecorationAccessible(QWidget *view)
        : QAccessibleWidget(view, QAccessible::Graphic)
    {}

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// A container of the role given: its parts are its child views that are not
// hidden (rows of an earlier answer on their way out are not counted).
class ContainerAccessible final : public PartsAccessible
{
public:
    using PartsAccessible::PartsAccessible;

private:
    QList<QWidget *> parts() const override
    {
        QList<QWidget *> shown;
        for (QObject *object : widget()->children())
            if (auto *part = qobject_cast<QWidget *>(object);
                part && !part->isWindow() && !part->isHidden())
                shown.append(part);
        return shown;
    }
};

QAccessibleInterface *overriddenAccessible(const QString &className, QObject *object)
{
    // Asked about every object, the web engine's Quick items too (built
    // without RTTI): the type is read through the meta-object system first.
    auto *view = static_cast<QWidget *>(QWidget::staticMetaObject.cast(object));
    // Only for the object's own class, before any class it derives from.
    if (!view || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (view->property(decorationProperty).toBool())
        return new DecorationAccessible(view);
    const QVariant role = view->property(roleProperty);
    if (role.isValid())
        return new ContainerAccessible(view, static_cast<QAccessible::Role>(role.toInt()));
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(overriddenAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace

namespace AccessibleRole {

void set(QWidget *view, QAccessible::Role role)
{
    installFactory();
    view->setProperty(roleProperty, static_cast<int>(role));
}

void decoration(QWidget *view)
{
    installFactory();
    view->setProperty(decorationProperty, true);
}

} // namespace AccessibleRole
