#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "engine/writer/ShellScanner.h"

// Asks a shell whether it can read a text, with its own syntax check ("-n"):
// no start-up file of the shell is read and nothing of the text runs.
class ShellSyntaxCheck final
{
public:
    struct Reading
    {
        bool parses = false;
        int warnings = 0; // lines the shell printed about the text
    };

    // The shell's answer; nothing when the shell is not installed, no
    // folder takes the copy it reads (the temporary folder, /tmp, then
    // spareFolder), or it gives no answer within the time limit.
    static std::optional<Reading> read(ShellScanner::Dialect dialect, const QByteArray &text,
                                       const QString &spareFolder);

    // Whether the fixed text may replace the original: its shell reads it
    // as well as the original, with no warning the original did not get.
    // False when the shell cannot be asked.
    static bool accepts(ShellScanner::Dialect dialect, const QByteArray &original,
                        const QByteArray &fixed, const QString &spareFolder);
};
