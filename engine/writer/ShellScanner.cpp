#include "engine/writer/ShellScanner.h"

ShellScanner::ShellScanner(const QStringList &lines, Dialect dialect)
    : m_lines(lines)
    , m_dialect(dialect)
{}

QChar ShellScanner::at(Pos p) const
{
    if (p.line >= m_lines.size())
        return QChar();
    const QString &line = m_lines[p.line];
    if (p.col < line.size())
        return line[p.col];
    return p.line + 1 < m_lines.size() ? QChar(u'\n') : QChar();
}

QChar ShellScanner::ahead(Pos p, qsizetype n) const
{
    const QString &line = m_lines[p.line];
    return p.col + n < line.size() ? line[p.col + n] : QChar();
}

ShellScanner::Pos ShellScanner::next(Pos p) const
{
    if (p.line >= m_lines.size())
        return p;
    if (p.col < m_lines[p.line].size())
        return {p.line, p.col + 1};
    if (p.line + 1 < m_lines.size())
        return {p.line + 1, 0};
    return p;
}

bool ShellScanner::atLineBreak(Pos p) const
{
    const QChar c = at(p);
    return c == u'\n' || c.isNull();
}

// A carriage return that ends a line counts as a blank, so that a file
// with CRLF line ends is read line by line as it was meant.
bool ShellScanner::isBlank(Pos p) const
{
    const QChar c = at(p);
    return c == u' ' || c == u'\t' || (c == u'\r' && p.col + 1 == m_lines[p.line].size());
}

QString ShellScanner::controlOperator(Pos p) const
{
    const QChar c = at(p);
    const QChar n = ahead(p, 1);
    if (c == u';') {
        if (n == u';')
            return ahead(p, 2) == u'&' ? QStringLiteral(";;&") : QStringLiteral(";;");
        if (n == u'&')
            return QStringLiteral(";&");
        if (n == u'|' && m_dialect == Dialect::zsh)
            return QStringLiteral(";|");
        return QStringLiteral(";");
    }
    if (c == u'&') {
        if (n == u'&')
            return QStringLiteral("&&");
        if (n == u'>')
            return {}; // "&>" redirects
        if (m_dialect == Dialect::zsh && (n == u'|' || n == u'!'))
            return QString(c) + n;
        return QStringLiteral("&");
    }
    if (c == u'|') {
        if (n == u'|')
            return QStringLiteral("||");
        if (n == u'&')
            return QStringLiteral("|&");
        return QStringLiteral("|");
    }
    if (c == u')')
        return QStringLiteral(")");
    return {};
}

bool ShellScanner::opensNested(Pos p) const
{
    const QChar c = at(p);
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'(')
        return true;
    if (c != u'$')
        return false;
    const QChar n = ahead(p, 1);
    return n == u'\'' || n == u'"' || n == u'(' || n == u'{';
}

std::optional<ShellScanner::Pos> ShellScanner::pastNested(Pos p) const
{
    QChar c = at(p);
    if (c == u'$') {
        c = ahead(p, 1);
        p = next(next(p));
        if (c == u'\'') {
            // $'...': backslashes escape, a quote ends it.
            for (;;) {
                const QChar d = at(p);
                if (d.isNull())
                    return std::nullopt;
                if (d == u'\\')
                    p = next(next(p));
                else if (d == u'\'')
                    return next(p);
                else
                    p = next(p);
            }
        }
        if (c == u'"')
            return pastBody(p, u'"', true);
        if (c == u'(')
            return pastBody(p, u')', true);
        return pastBody(p, u'}', true);
    }
    p = next(p);
    if (c == u'\'') {
        for (;;) {
            const QChar d = at(p);
            if (d.isNull())
                return std::nullopt;
            if (d == u'\'')
                return next(p);
            p = next(p);
        }
    }
    if (c == u'`')
        return pastBody(p, u'`', false);
    if (c == u'"')
        return pastBody(p, u'"', true);
    return pastBody(p, u')', true);
}

namespace {

// Whether c (followed by n) opens a nested piece inside a body that the
// character close ends: in double quotes only $( and ${ do.
bool opensInside(QChar c, QChar n, QChar close)
{
    const bool quoted = close == u'"';
    if (c == u'$')
        return n == u'(' || n == u'{' || (!quoted && (n == u'\'' || n == u'"'));
    if (c == u'`')
        return true;
    if (c == u'"' || c == u'\'')
        return !quoted;
    return c == u'(' && close == u')';
}

} // namespace

// The body of a nested piece up to its closing character: backslashes
// escape; with nests, quotes and expansions inside are read whole (and, in
// parentheses, comments too).
std::optional<ShellScanner::Pos> ShellScanner::pastBody(Pos p, QChar close, bool nests) const
{
    const bool code = close == u')';
    bool wordStart = true;
    for (;;) {
        const QChar c = at(p);
        if (c.isNull())
            return std::nullopt;
        if (c == u'\\') {
            p = next(next(p));
            wordStart = false;
        } else if (c == close) {
            return next(p);
        } else if (code && wordStart && c == u'#') {
            p = {p.line, m_lines[p.line].size()};
        } else if (nests && opensInside(c, ahead(p, 1), close)) {
            const auto past = pastNested(p);
            if (!past)
                return std::nullopt;
            p = *past;
            wordStart = false;
        } else {
            wordStart = c == u' ' || c == u'\t' || c == u'\n' || c == u';' || c == u'(' ||
                        c == u'|' || c == u'&';
            p = next(p);
        }
    }
}

ShellScanner::Pos ShellScanner::skipGap(Pos p, bool newlines) const
{
    for (;;) {
        const QChar c = at(p);
        if (isBlank(p))
            p = next(p);
        else if (c == u'\\' && at(next(p)) == u'\n')
            p = next(next(p));
        else if (newlines && c == u'\n')
            p = next(p);
        else if (newlines && c == u'#')
            p = {p.line, m_lines[p.line].size()};
        else
            return p;
    }
}

std::optional<ShellScanner::Pos> ShellScanner::wordEnd(Pos p) const
{
    for (;;) {
        const QChar c = at(p);
        if (c.isNull() || c == u'\n' || isBlank(p) || !controlOperator(p).isEmpty())
            return p;
        if (c == u'\\') {
            p = next(next(p));
        } else if (c == u'<' && ahead(p, 1) == u'<') {
            if (ahead(p, 2) != u'<')
                return std::nullopt; // a here-document: its body follows the line
            p = {p.line, p.col + 3};
        } else if ((c == u'<' || c == u'>') && ahead(p, 1) == u'(') {
            const auto past = pastNested({p.line, p.col + 1});
            if (!past)
                return std::nullopt;
            p = *past;
        } else if (opensNested(p)) {
            const auto past = pastNested(p);
            if (!past)
                return std::nullopt;
            p = *past;
        } else if (c == u'&') {
            p = {p.line, p.col + 2}; // "&>"
        } else {
            p = next(p);
        }
    }
}

std::optional<QString> ShellScanner::wordAt(Pos p) const
{
    const auto end = wordEnd(p);
    if (!end || *end == p)
        return std::nullopt;
    const QString &line = m_lines[p.line];
    return line.mid(p.col, (end->line == p.line ? end->col : line.size()) - p.col);
}

std::optional<ShellScanner::Stop> ShellScanner::commandEnd(Pos p) const
{
    for (;;) {
        p = skipGap(p, false);
        const QChar c = at(p);
        if (c.isNull() || c == u'\n')
            return Stop{p, {}};
        if (c == u'#')
            return Stop{p, QStringLiteral("#")};
        if (const QString op = controlOperator(p); !op.isEmpty())
            return Stop{p, op};
        const auto end = wordEnd(p);
        if (!end)
            return std::nullopt;
        if (m_dialect == Dialect::zsh && c == u'}' && *end == Pos{p.line, p.col + 1})
            return Stop{p, QStringLiteral("}")};
        p = *end == p ? next(p) : *end;
    }
}

std::optional<QStringList> ShellScanner::tokens(const QString &line, Dialect dialect)
{
    const QStringList lines{line};
    const ShellScanner scanner(lines, dialect);
    QStringList found;
    Pos p;
    for (;;) {
        p = scanner.skipGap(p, false);
        const QChar c = scanner.at(p);
        if (c.isNull() || c == u'#')
            return found;
        if (const QString op = scanner.controlOperator(p); !op.isEmpty()) {
            found.append(op);
            p.col += op.size();
        } else if (c == u'(') {
            found.append(QStringLiteral("("));
            p = scanner.next(p);
        } else {
            const auto end = scanner.wordEnd(p);
            if (!end)
                return std::nullopt;
            found.append(line.mid(p.col, end->col - p.col));
            p = *end == p ? scanner.next(p) : *end;
        }
    }
}
