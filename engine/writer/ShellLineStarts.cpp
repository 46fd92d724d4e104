// ShellScanner::lineStarts: one pass over the whole text that follows
// quotes, nested expansions and here-documents across lines, so that a line
// which only looks like a command is known as text.

#include "engine/writer/ShellScanner.h"

#include <QSet>

namespace {

enum class Context
{
    code,       // the text itself or ( )
    subst,      // $( )
    backtick,   // `...`
    arithmetic, // $(( )) or (( ))
    brace,      // ${...}
    dquote,     // "..." or $"..."
    squote,     // '...'
    ansiQuote,  // $'...'
};

bool isCode(Context c)
{
    return c == Context::code || c == Context::subst || c == Context::backtick;
}

struct HereDoc
{
    QString delimiter;
    bool stripsTabs = false;
};

bool endsWord(QChar c)
{
    return c == u' ' || c == u'\t' || c == u';' || c == u'&' || c == u'|' || c == u'<' ||
           c == u'>' || c == u'(' || c == u')';
}

// The delimiter word of a here-document starting at col, as the shell
// compares it: quotes removed, escapes resolved.
QString delimiterAt(const QString &line, qsizetype &col)
{
    QString word;
    QChar quote;
    for (; col < line.size(); ++col) {
        const QChar c = line[col];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'\\' && col + 1 < line.size()) {
            word += line[++col];
        } else if (endsWord(c) || (c == u'\r' && col + 1 == line.size())) {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

} // namespace

QList<ShellScanner::LineStart> ShellScanner::lineStarts() const
{
    // Words after which a command begins, not an argument.
    static const QSet<QString> opening{
        QStringLiteral("then"),  QStringLiteral("do"),   QStringLiteral("else"),
        QStringLiteral("elif"),  QStringLiteral("if"),   QStringLiteral("while"),
        QStringLiteral("until"), QStringLiteral("{"),    QStringLiteral("!"),
        QStringLiteral("time"),  QStringLiteral("exec"), QStringLiteral("command"),
    };
    QList<LineStart> starts(m_lines.size(), LineStart::command);
    QList<Context> stack{Context::code};
    QList<int> depths; // open parentheses inside each arithmetic context
    QList<HereDoc> pending;
    QString word;
    bool inWord = false;
    bool afterWord = false; // the last thing read in code was a word
    bool afterJoin = false; // ... or an operator that needs a command after it
    const auto endWord = [&] {
        if (inWord)
            afterWord = !opening.contains(word);
        inWord = false;
        word.clear();
    };
    const auto push = [&](Context c) {
        stack.append(c);
        if (c == Context::arithmetic)
            depths.append(0);
    };
    const auto pop = [&] {
        if (stack.last() == Context::arithmetic)
            depths.removeLast();
        if (stack.size() > 1)
            stack.removeLast();
    };

    for (qsizetype n = 0; n < m_lines.size(); ++n) {
        const QString &line = m_lines[n];
        bool continued = false;
        for (qsizetype col = 0; col < line.size(); ++col) {
            const QChar c = line[col];
            const QChar next = col + 1 < line.size() ? line[col + 1] : QChar();
            const Context top = stack.last();
            // Blanks, comments and continued lines keep a command owed.
            const bool quiet = c == u' ' || c == u'\t' || c == u'\r' ||
                               (c == u'\\' && next.isNull()) ||
                               (c == u'#' && !inWord && isCode(top));
            if (!quiet)
                afterJoin = false;
            if (top == Context::squote) {
                if (c == u'\'')
                    pop();
                continue;
            }
            if (top == Context::ansiQuote) {
                if (c == u'\\')
                    ++col;
                else if (c == u'\'')
                    pop();
                continue;
            }
            if (c == u'\\' && next.isNull()) {
                continued = true;
                continue;
            }
            if (c == u'\\') {
                ++col;
                inWord = true;
                word += u'\\';
                continue;
            }
            if (top == Context::arithmetic) {
                int &depth = depths.last();
                if (c == u'(')
                    ++depth;
                else if (c == u')' && depth > 0)
                    --depth;
                else if (c == u')' && next == u')')
                    ++col, pop();
                continue;
            }
            // Expansions open inside code, double quotes and ${...} alike.
            if (c == u'$' && next == u'(') {
                const bool arithmetic = col + 2 < line.size() && line[col + 2] == u'(';
                push(arithmetic ? Context::arithmetic : Context::subst);
                col += arithmetic ? 2 : 1;
                inWord = true;
                word += u'$';
                continue;
            }
            if (c == u'$' && next == u'{') {
                push(Context::brace);
                ++col;
                inWord = true;
                word += u'$';
                continue;
            }
            if (c == u'`') {
                if (top == Context::backtick)
                    pop();
                else
                    push(Context::backtick);
                inWord = true;
                word += c;
                continue;
            }
            if (top == Context::dquote) {
                if (c == u'"')
                    pop();
                continue;
            }
            if (c == u'\'' || c == u'"') {
                push(c == u'"' ? Context::dquote : Context::squote);
                inWord = true;
                word += c;
                continue;
            }
            if (c == u'$' && (next == u'\'' || next == u'"')) {
                push(next == u'"' ? Context::dquote : Context::ansiQuote);
                ++col;
                inWord = true;
                word += c;
                continue;
            }
            if (top == Context::brace) {
                if (c == u'}')
                    pop();
                continue;
            }
            // Code: blanks, comments, operators, here-documents and words.
            if (c == u' ' || c == u'\t' || (c == u'\r' && next.isNull())) {
                endWord();
            } else if (c == u'#' && !inWord) {
                break;
            } else if (c == u'<' && next == u'<' && col + 2 < line.size() &&
                       line[col + 2] == u'<') {
                endWord();
                col += 2;
                afterWord = true;
            } else if (c == u'<' && next == u'<') {
                endWord();
                col += 2;
                HereDoc doc;
                if (col < line.size() && line[col] == u'-') {
                    doc.stripsTabs = true;
                    ++col;
                }
                while (col < line.size() && (line[col] == u' ' || line[col] == u'\t'))
                    ++col;
                doc.delimiter = delimiterAt(line, col);
                --col;
                pending.append(doc);
                afterWord = true;
            } else if (c == u'(' && next == u'(' && !inWord) {
                push(Context::arithmetic);
                ++col;
            } else if (c == u'(') {
                endWord();
                push(Context::code);
                afterWord = false;
            } else if (c == u')' && top == Context::subst) {
                // The substitution ends inside the word that holds it.
                endWord();
                pop();
                inWord = true;
                word = QStringLiteral("$()");
            } else if (c == u')') {
                // A subshell's end; at the top, a case pattern's.
                endWord();
                if (top == Context::code && stack.size() > 1)
                    pop();
                afterWord = false;
            } else if (c == u';' || c == u'&' || c == u'|') {
                endWord();
                afterWord = false;
                afterJoin = c == u'|' || (c == u'&' && next == u'&');
                if ((c == u'&' && next == u'&') || (c == u'|' && (next == u'|' || next == u'&')))
                    ++col;
                continue;
            } else if (c == u'<' || c == u'>') {
                endWord();
                afterWord = true;
            } else {
                inWord = true;
                word += c;
            }
        }
        if (n + 1 == m_lines.size())
            break;
        const Context top = stack.last();
        if (isCode(top)) {
            endWord();
            if (!continued)
                afterWord = false;
        }
        // The bodies of the here-documents read on this line follow it.
        if (isCode(top) && !continued) {
            for (const HereDoc &doc : std::as_const(pending)) {
                while (++n < m_lines.size()) {
                    starts[n] = LineStart::text;
                    QString body = m_lines[n];
                    if (doc.stripsTabs) {
                        qsizetype tabs = 0;
                        while (tabs < body.size() && body[tabs] == u'\t')
                            ++tabs;
                        body = body.mid(tabs);
                    }
                    if (body == doc.delimiter)
                        break;
                }
            }
            pending.clear();
            if (n + 1 >= m_lines.size())
                break;
        }
        if (!isCode(top) && top != Context::arithmetic)
            starts[n + 1] = LineStart::text;
        else if (continued && afterWord)
            starts[n + 1] = LineStart::argument;
        else if (afterJoin)
            starts[n + 1] = LineStart::joined;
    }
    return starts;
}
