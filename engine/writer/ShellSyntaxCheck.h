#pragma once

#include <optional>

#include <QByteArray>

#include "engine/writer/ShellScanner.h"

// Asks a shell whether it can read a text, with its own syntax check ("-n"):
// no start-up file of the shell is read and nothing of the text runs.
class ShellSyntaxCheck final
{
public:
    // The shell's answer; nothing when the shell is not installed or gives
    // no answer within the time limit.
    static std::optional<bool> parses(ShellScanner::Dialect dialect, const QByteArray &text);
};
