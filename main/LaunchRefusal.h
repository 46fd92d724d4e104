#pragma once

#include <optional>

#include <QProcessEnvironment>
#include <QString>

#include "main/LockHolder.h"
#include "main/SingleInstance.h"

// What a launch that gave up on the running copy's lock tells the user:
// what holds the lock and what to do about it. A launch from a terminal has
// said it on stderr already; one from the desktop's menu shows it in a small
// window too, or the click would seem to do nothing.
namespace LaunchRefusal {

struct Message
{
    QString heading;
    QString text;
    QString file; // the lock file, with the home folder as "~"
};

Message message(SingleInstance::Claim claim, const std::optional<LockHolder> &holder,
                const QString &file);

// Whether a window can be shown: a display, or a platform asked for by name.
bool displayAvailable(const QProcessEnvironment &environment);

// The launch's last word: the window where a display exists, until the
// user closes it. The process's exit status (1).
int tell(int &argc, char **argv, const QProcessEnvironment &environment, const Message &message);

} // namespace LaunchRefusal
