#pragma once

#include <QRegularExpression>
#include <QString>

#include "engine/writer/ShellScanner.h"

// Turns the exports of a shell start-up file that override Claude Code's
// settings into comments, and leaves every other command of the file
// running and the file as readable to its shell as it was: an export
// continued over several lines is commented on each of them, a command that
// follows it on its line moves to a line of its own, and a block that would
// be left without a command keeps a no-op ":" in front of the marker.
class ShellEnvFix final
{
public:
    struct Result
    {
        QString text;
        int count = 0; // the exports put behind the marker
    };

    // "# [qorvex 工具箱已注释] ", in front of every line taken out.
    static const QString &marker();
    // A line that starts by exporting one of Claude Code's variables.
    static const QRegularExpression &exportPattern();

    static Result apply(const QString &text, ShellScanner::Dialect dialect);
};
