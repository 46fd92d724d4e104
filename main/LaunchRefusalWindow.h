#pragma once

#include <QWidget>

#include "main/LaunchRefusal.h"

// The small window of a launch that gave up: what holds the lock and what
// to do. No modal dialog: it is the launch's only window, and closing it
// (its button, Return, Escape or the title bar) ends the launch.
class LaunchRefusalWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit LaunchRefusalWindow(const LaunchRefusal::Message &message, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LaunchRefusalWindow)

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
