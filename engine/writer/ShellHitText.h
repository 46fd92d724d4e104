#pragma once

#include <QString>

// The line of a shell start-up hit as the warning card shows it: no key is
// ever shown whole. Users send screenshots of that card.
namespace ShellHitText {

// Every service key cut after its prefix and four characters, every other
// provider's key ("sk-…") after four; every value of ANTHROPIC_AUTH_TOKEN and
// ANTHROPIC_API_KEY on the line cut after four characters (quotes kept, a
// reference to a variable shown as it is); any other long token after such
// a value cut after four characters. Addresses keep their scheme, host,
// port and path; their user name, password and query values are cut as
// keys are, and of one of four characters or fewer nothing is shown.
QString shown(const QString &line);

// "NAME=value" for a variable of an environment, shortened as a line is:
// the value of ANTHROPIC_AUTH_TOKEN or ANTHROPIC_API_KEY cut after the
// service key prefix and four characters (any other value after four); in
// any other value, keys and addresses shown as on a line. Control
// characters show as blanks, so the text stays on one line.
QString assignment(const QString &name, const QString &value);

} // namespace ShellHitText
