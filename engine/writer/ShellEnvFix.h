#pragma once

#include <QRegularExpression>
#include <QString>

#include "engine/writer/ShellScanner.h"

// Turns the exports of a shell start-up file that override Claude Code's
// settings into comments, and leaves every other command of the file
// running and the file as readable to its shell as it was: an export
// continued over several lines is commented on each of them, a command that
// follows it on its line moves to a line of its own, what else the export
// sets is exported on a line of its own, and where the shell needs a command
// (after "&&", "||" or "|", or as the only one of a block) a ":" stands in.
// A line inside a here-document or a quote is text: it gets the marker in
// front and nothing else.
class ShellEnvFix final
{
public:
    struct Result
    {
        QString text;
        int count = 0; // the exports put behind the marker
        // False when an export cannot be taken out on its own (a line that
        // cannot be read to its end, or one that goes on with another
        // command's words): the text is then the original.
        bool sound = true;
    };

    // "# [qorvex 工具箱已注释] ", in front of every line taken out.
    static const QString &marker();
    // A line that starts by exporting one of Claude Code's variables.
    static const QRegularExpression &exportPattern();

    // marker: the marker as it reads in text (a file read byte for byte
    // carries its UTF-8 bytes one character each).
    static Result apply(const QString &text, ShellScanner::Dialect dialect,
                        const QString &marker = ShellEnvFix::marker());
};
