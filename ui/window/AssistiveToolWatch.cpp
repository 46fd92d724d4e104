/*
 * Registers as Qt's accessibility activation observer for its lifetime and mirrors QAccessible's
 * active state into the model, seeding it once at construction.
 */
#include "ui/window/AssistiveToolWatch.h"

#include "account/model/AppModel.h"

AssistiveToolWatch::AssistiveToolWatch(AppModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    QAccessible::installActivationObserver(this);
    m_model.setAssistiveToolOn(QAccessible::isActive());
}

AssistiveToolWatch::~AssistiveToolWatch()
{
    QAccessible::removeActivationObserver(this);
}

void AssistiveToolWatch::accessibilityActiveChanged(bool active)
{
    m_model.setAssistiveToolOn(active);
}
