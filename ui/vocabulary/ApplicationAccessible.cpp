#include "ui/vocabulary/ApplicationAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QWindow>

namespace {

class ApplicationReading final : public QAccessibleObject
{
public:
    ApplicationReading()
        : QAccessibleObject(qApp)
    {}

    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    int childCount() const override { return static_cast<int>(windows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWindow *> all = windows();
        return index >= 0 && index < all.size() ? all.at(index)->accessibleRoot() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QList<QWindow *> all = windows();
        for (qsizetype i = 0; i < all.size(); ++i)
            if (QAccessibleInterface *root = all.at(i)->accessibleRoot(); root == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        QWindow *focus = QGuiApplication::focusWindow();
        return focus ? focus->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return QGuiApplication::applicationName();
        case QAccessible::Description:
            return QGuiApplication::applicationFilePath();
        default:
            return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

    // The top-level windows Qt lists (no pop-ups), except windows that only
    // render off screen: never shown and not a widget's window.
    static QList<QWindow *> windows()
    {
        QList<QWindow *> shown;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Popup || window->type() == Qt::Desktop ||
                !window->accessibleRoot())
                continue;
            if (!window->isVisible() && !window->inherits("QWidgetWindow"))
                continue;
            shown.append(window);
        }
        return shown;
    }
};

QAccessibleInterface *applicationAccessible(const QString &, QObject *object)
{
    if (object == qApp)
        return new ApplicationReading;
    return nullptr;
}

} // namespace

void ApplicationAccessible::install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QAccessible::installFactory(applicationAccessible);
    // The bridge may have read the application already.
    if (QAccessibleInterface *read = QAccessible::queryAccessibleInterface(qApp);
        read && !dynamic_cast<ApplicationReading *>(read))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
}
