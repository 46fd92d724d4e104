#include "ui/vocabulary/SecretText.h"

#include <QAccessible>

namespace {

// Where the guard passes updates on; none means the platform's bridge.
QAccessible::UpdateHandler nextHandler = nullptr;

void guardUpdate(QAccessibleEvent *event);

void forward(QAccessibleEvent *event)
{
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // The platform's bridge hears an update only while no handler is
    // installed: the guard steps aside for this one.
    const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(installed);
}

bool isSecret(QAccessibleInterface *field)
{
    return field && field->state().passwordEdit;
}

void guardUpdate(QAccessibleEvent *event)
{
    if (!QAccessible::isActive()) {
        forward(event);
        return;
    }
    QAccessibleInterface *field = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::TextInserted:
        if (isSecret(field)) {
            const auto *inserted = static_cast<const QAccessibleTextInsertEvent *>(event);
            QAccessibleTextInsertEvent masked(field, inserted->changePosition(),
                                              SecretText::bullets(inserted->textInserted().size()));
            forward(&masked);
            return;
        }
        break;
    case QAccessible::TextRemoved:
        if (isSecret(field)) {
            const auto *removed = static_cast<const QAccessibleTextRemoveEvent *>(event);
            QAccessibleTextRemoveEvent masked(field, removed->changePosition(),
                                              SecretText::bullets(removed->textRemoved().size()));
            forward(&masked);
            return;
        }
        break;
    case QAccessible::TextUpdated:
        if (isSecret(field)) {
            const auto *updated = static_cast<const QAccessibleTextUpdateEvent *>(event);
            QAccessibleTextUpdateEvent masked(field, updated->changePosition(),
                                              SecretText::bullets(updated->textRemoved().size()),
                                              SecretText::bullets(updated->textInserted().size()));
            forward(&masked);
            return;
        }
        break;
    default:
        break;
    }
    forward(event);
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
