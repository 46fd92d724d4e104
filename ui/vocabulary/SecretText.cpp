#include "ui/vocabulary/SecretText.h"

#include <memory>

#include <QAccessible>
#include <QLineEdit>

namespace {

// Where the guard passes updates on; none means the platform's bridge.
QAccessible::UpdateHandler nextHandler = nullptr;

void forward(QAccessibleEvent *event)
{
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // The platform's bridge hears an update only while no handler is
    // installed: the guard steps aside for this one. (Qt applies a table
    // model change to its item views' accessible cache on each pass; the
    // window has no item view.)
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(installed);
}

bool isSecret(QAccessibleInterface *field)
{
    return field && field->state().passwordEdit;
}

// The text change as the bridge may hear it about a password field: a bullet
// for each character; none for other updates.
std::unique_ptr<QAccessibleEvent> masked(QAccessibleEvent *event, QAccessibleInterface *field)
{
    using SecretText::bullets;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<const QAccessibleTextInsertEvent *>(event);
        return std::make_unique<QAccessibleTextInsertEvent>(
            field, inserted->changePosition(), bullets(inserted->textInserted().size()));
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<const QAccessibleTextRemoveEvent *>(event);
        return std::make_unique<QAccessibleTextRemoveEvent>(field, removed->changePosition(),
                                                            bullets(removed->textRemoved().size()));
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<const QAccessibleTextUpdateEvent *>(event);
        return std::make_unique<QAccessibleTextUpdateEvent>(
            field, updated->changePosition(), bullets(updated->textRemoved().size()),
            bullets(updated->textInserted().size()));
    }
    default:
        return nullptr;
    }
}

void guardUpdate(QAccessibleEvent *event)
{
    // A field's state is read only while a bridge listens, and only of a line
    // edit: no interface is made for nothing, and the web engine's nodes
    // (built without RTTI) are passed on untouched.
    const bool lineEdit =
        QAccessible::isActive() && qobject_cast<QLineEdit *>(event->object()) != nullptr;
    QAccessibleInterface *field = lineEdit ? event->accessibleInterface() : nullptr;
    const std::unique_ptr<QAccessibleEvent> safe = isSecret(field) ? masked(event, field) : nullptr;
    forward(safe ? safe.get() : event);
}

} // namespace

namespace SecretText {

void guard()
{
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(guardUpdate);
    if (before != guardUpdate)
        nextHandler = before;
}

QString bullets(qsizetype count)
{
    return QString(count, QChar(0x2022));
}

} // namespace SecretText
