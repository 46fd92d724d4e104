#pragma once

#include <optional>

#include <QString>

// The program a command name's alias or function runs, from the text the
// user's shell prints for it: an alias or a one-line function that calls an
// absolute program (Claude Code's local install writes
// `alias claude="$HOME/.claude/local/claude"`) counts as that program.
namespace CommandDefinition {

// A bare command name: nothing a shell would read as more than a word, and
// no path that could leave the folders searched.
bool isCommandName(const QString &name);

// From what `alias NAME` prints: "alias NAME='…'" (bash), "NAME=…" (zsh,
// dash) or the bare value (csh).
std::optional<QString> ofAlias(const QString &name, const QString &printed, const QString &home);

// From a function as the shell prints it (bash and zsh `typeset -f`, fish
// `functions`, where fish's aliases are functions too).
std::optional<QString> ofFunction(const QString &printed, const QString &home);

} // namespace CommandDefinition
