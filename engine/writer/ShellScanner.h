#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// Reads shell text as bash and zsh split it into words and operators:
// quotes, escapes, continued lines, comments and nested expansions. It
// reads only as far as needed to find where one command ends; it runs
// nothing and expands nothing.
class ShellScanner final
{
public:
    enum class Dialect
    {
        bash,
        zsh, // a "}" standing as a word of its own also ends a command
    };

    struct Pos
    {
        qsizetype line = 0;
        qsizetype col = 0;
        friend auto operator<=>(const Pos &, const Pos &) = default;
    };

    // Where a command stops: a control operator (";", "&&", "||", "|",
    // ")", ";;", ...), "#" where a comment begins, or empty at a line break
    // or the end of the text.
    struct Stop
    {
        Pos at;
        QString op;
        Pos after() const { return {at.line, at.col + op.size()}; }
    };

    // The scanner reads the lines where they stand, so a line changed
    // after construction is read as changed.
    ShellScanner(const QStringList &lines, Dialect dialect);

    // At the end of a line or of the text.
    bool atLineBreak(Pos p) const;
    // Past blanks and escaped line breaks; with newlines, past line
    // breaks and comments too.
    Pos skipGap(Pos p, bool newlines) const;
    // Where the command starting at p stops; nothing when the text ends
    // inside a quote or an expansion, or the command reads a here-document.
    std::optional<Stop> commandEnd(Pos p) const;
    // The end of the word starting at p; nothing as above.
    std::optional<Pos> wordEnd(Pos p) const;
    // The text of the word at p, as far as its line goes.
    std::optional<QString> wordAt(Pos p) const;

    // How a line begins when the text is read from its start.
    enum class LineStart
    {
        command,  // where a command may begin
        joined,   // where a command must stand: after "&&", "||", "|" or "|&"
        argument, // a continued line that goes on with a command's words
        text,     // inside a here-document, a quote or a ${...}
    };
    QList<LineStart> lineStarts() const;

    // The words and operators of one line read on its own, up to a
    // comment; nothing when the line leaves a quote open.
    static std::optional<QStringList> tokens(const QString &line, Dialect dialect);

private:
    // A line feed at the end of a line that is not the last, a null
    // character at the end of the text.
    QChar at(Pos p) const;
    QChar ahead(Pos p, qsizetype n) const;
    Pos next(Pos p) const;
    bool isBlank(Pos p) const;
    QString controlOperator(Pos p) const;
    bool opensNested(Pos p) const;
    // p at a quote or an expansion: the position just past its end.
    std::optional<Pos> pastNested(Pos p) const;
    std::optional<Pos> pastBody(Pos p, QChar close, bool nests) const;

    const QStringList &m_lines;
    Dialect m_dialect;
};
