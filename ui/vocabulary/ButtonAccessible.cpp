#include "ui/vocabulary/ButtonAccessible.h"

#include <QSet>

namespace {

QSet<QByteArray> &servedClasses()
{
    static QSet<QByteArray> names;
    return names;
}

QAccessibleInterface *buttonAccessible(const QString &className, QObject *object)
{
    // Asked about every object, the web engine's Quick items too (built
    // without RTTI): the type is read through the meta-object system first.
    auto *button = static_cast<QAbstractButton *>(QAbstractButton::staticMetaObject.cast(object));
    if (!button)
        return nullptr;
    const char *own = button->metaObject()->className();
    if (className != QLatin1String(own) || !servedClasses().contains(own))
        return nullptr;
    return new ButtonAccessible(button);
}

} // namespace

ButtonAccessible::ButtonAccessible(QAbstractButton *button, QAccessible::Role role)
    : QAccessibleWidget(button, role)
{}

void ButtonAccessible::serve(const char *className)
{
    static const bool installed = [] {
        QAccessible::installFactory(buttonAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    servedClasses().insert(className);
}

QString ButtonAccessible::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name: {
        const QString name = button()->accessibleName();
        return name.isEmpty() ? button()->text() : name;
    }
    case QAccessible::Description: {
        const QString set = button()->accessibleDescription();
        return set.isEmpty() ? description() : set;
    }
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    if (button()->isCheckable()) {
        state.checkable = true;
        state.checked = button()->isChecked();
    }
    return state;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (button()->isEnabled())
        names.prepend(role() == QAccessible::RadioButton ? toggleAction() : pressAction());
    return names;
}

void ButtonAccessible::doAction(const QString &name)
{
    if ((name == toggleAction() || name == pressAction()) && button()->isEnabled())
        button()->click();
    else
        QAccessibleWidget::doAction(name);
}

QString ButtonAccessible::description() const
{
    return {};
}
