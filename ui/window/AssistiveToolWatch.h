#pragma once

#include <QAccessible>
#include <QObject>

class AppModel;

// Tells the model whether an assistive tool reads the window, from now on
// for as long as the watch lives: Qt's accessibility turns on when a screen
// reader or another such tool starts listening, and off when it stops.
class AssistiveToolWatch final : public QObject, public QAccessible::ActivationObserver
{
    Q_OBJECT

public:
    AssistiveToolWatch(AppModel &model, QObject *parent);
    ~AssistiveToolWatch() override;
    Q_DISABLE_COPY_MOVE(AssistiveToolWatch)

    void accessibilityActiveChanged(bool active) override;

private:
    AppModel &m_model;
};
