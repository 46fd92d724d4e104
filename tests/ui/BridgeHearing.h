#pragma once

#include <algorithm>

#include <QAccessible>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTest>

// An accessibility bridge that keeps what it hears while it lives: each
// update's kind, its object and the texts a text change carries, read after
// the interface as a bridge reads it. Qt sends updates only while its
// platform bridge is on, which takes the accessibility bus: the tests that
// listen run on one (tests/support/on-accessibility-bus) and skip elsewhere.
class BridgeHearing final
{
public:
    struct Heard
    {
        QAccessible::Event type = QAccessible::InvalidEvent;
        QPointer<QObject> object;
        QString inserted;
        QString removed;
    };

    BridgeHearing()
    {
        heard().clear();
        QAccessible::installUpdateHandler(hear);
        QAccessible::setActive(true);
    }
    ~BridgeHearing()
    {
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        heard().clear();
    }
    Q_DISABLE_COPY_MOVE(BridgeHearing)

    // Whether Qt's platform bridge is on (it turns on shortly after start).
    static bool onTheBus()
    {
        // The offscreen platform has no bridge to wait for.
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            return false;
        return QAccessible::isActive() ||
               QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000);
    }

    static QList<Heard> &heard()
    {
        static QList<Heard> all;
        return all;
    }
    // How many updates of the kind were heard about the object.
    static qsizetype count(QAccessible::Event type, const QObject *object)
    {
        return std::count_if(heard().cbegin(), heard().cend(), [&](const Heard &one) {
            return one.type == type && one.object == object;
        });
    }

private:
    static void hear(QAccessibleEvent *event)
    {
        Heard one{event->type(), event->object(), {}, {}};
        switch (event->type()) {
        case QAccessible::TextInserted:
            one.inserted = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            one.removed = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated:
            one.inserted = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
            one.removed = static_cast<QAccessibleTextUpdateEvent *>(event)->textRemoved();
            break;
        default:
            break;
        }
        if (QAccessibleInterface *read = event->accessibleInterface()) {
            (void)read->rect();
            (void)read->state();
            (void)read->text(QAccessible::Name);
        }
        heard().append(one);
    }
};
