#include "engine/writer/ShellEnvFix.h"

#include <QSet>
#include <QStringList>

namespace {

using Pos = ShellScanner::Pos;

// What of the text one matched export takes behind the marker.
struct Piece
{
    qsizetype last = 0;      // the last line that carries the marker
    qsizetype splitCol = -1; // on that line, only the text before this column
    qsizetype nextLine = -1; // a line that now holds the commands after the export
    QString nextText;        // ... and its new text, scanned on from there
    QString inserted;        // a line put right after the piece, when not empty
};

// The lines up to last, each whole.
Piece wholeLines(qsizetype last)
{
    Piece piece;
    piece.last = last;
    return piece;
}

QString indentation(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && (line[n] == u' ' || line[n] == u'\t'))
        ++n;
    return line.left(n);
}

QString lineEnd(const QString &line)
{
    return line.endsWith(u'\r') ? QStringLiteral("\r") : QString();
}

// Commands that begin a compound command: after "||" they are kept
// running behind a ":" instead of being read through.
bool isSimpleCommandAt(const ShellScanner &scanner, Pos p)
{
    static const QSet<QString> compound{
        QStringLiteral("{"),      QStringLiteral("}"),        QStringLiteral("!"),
        QStringLiteral("if"),     QStringLiteral("then"),     QStringLiteral("elif"),
        QStringLiteral("else"),   QStringLiteral("fi"),       QStringLiteral("while"),
        QStringLiteral("until"),  QStringLiteral("for"),      QStringLiteral("do"),
        QStringLiteral("done"),   QStringLiteral("case"),     QStringLiteral("esac"),
        QStringLiteral("select"), QStringLiteral("function"), QStringLiteral("coproc"),
        QStringLiteral("time"),   QStringLiteral("repeat"),   QStringLiteral("foreach"),
        QStringLiteral("[["),
    };
    if (scanner.atLineBreak(p))
        return false;
    const auto word = scanner.wordAt(p);
    return word && !word->startsWith(u'(') && !compound.contains(*word);
}

// The piece ends at end; what follows from there (after blanks) stays in
// effect, behind prefix when it only ran through an operator.
Piece pieceTo(const ShellScanner &scanner, const QStringList &lines, qsizetype first, Pos end,
              const QString &prefix)
{
    const Pos rest = scanner.skipGap(end, false);
    Piece piece;
    if (scanner.atLineBreak(rest)) {
        piece.last = rest.line;
        if (!prefix.isEmpty())
            piece.inserted =
                indentation(lines[first]) + prefix.trimmed() + lineEnd(lines[rest.line]);
        return piece;
    }
    if (rest.line == end.line) {
        piece.last = end.line;
        piece.splitCol = end.col;
        piece.nextLine = end.line;
        piece.nextText = indentation(lines[first]) + prefix + lines[end.line].mid(rest.col);
    } else {
        piece.last = rest.line - 1;
        piece.nextLine = rest.line;
        piece.nextText = lines[rest.line].left(rest.col) + prefix + lines[rest.line].mid(rest.col);
    }
    return piece;
}

// The extent of the export that starts the line, with the commands that run
// only when it fails ("|| ...", which never run since an export succeeds);
// nothing when the line cannot be read to its end.
std::optional<Piece> pieceAt(const ShellScanner &scanner, const QStringList &lines, qsizetype first)
{
    static const QSet<QString> closing{
        QStringLiteral(")"),  QStringLiteral("}"),   QStringLiteral(";;"),
        QStringLiteral(";&"), QStringLiteral(";;&"), QStringLiteral(";|"),
    };
    auto stop = scanner.commandEnd({first, 0});
    bool orList = false;
    while (stop) {
        const QString &op = stop->op;
        if (op.isEmpty() || op == u"#")
            return wholeLines(stop->at.line);
        if (op == u"||" || (orList && (op == u"|" || op == u"|&"))) {
            const Pos next = scanner.skipGap(stop->after(), true);
            if (isSimpleCommandAt(scanner, next)) {
                orList = true;
                stop = scanner.commandEnd(next);
                continue;
            }
        }
        if (op == u"||" || op == u"|" || op == u"|&")
            return pieceTo(scanner, lines, first, stop->after(), QStringLiteral(": ") + op + u' ');
        if (closing.contains(op))
            return pieceTo(scanner, lines, first, stop->at, {});
        return pieceTo(scanner, lines, first, stop->after(), {});
    }
    return std::nullopt;
}

bool isQuiet(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}

// A line whose last word ends in a backslash joins the next line.
bool continues(const QString &line, ShellScanner::Dialect dialect)
{
    if (isQuiet(line) || !line.endsWith(u'\\'))
        return false;
    const auto words = ShellScanner::tokens(line, dialect);
    return words && !words->isEmpty() && words->last().endsWith(u'\\');
}

// Whether the marker line at first (its piece ending before end) stands
// where a command is needed: right after "&&", "||" or "|", or as the only
// command between an opening word and its end.
bool needsNoOp(const QStringList &out, qsizetype first, qsizetype end,
               ShellScanner::Dialect dialect)
{
    static const QSet<QString> joining{QStringLiteral("&&"), QStringLiteral("||"),
                                       QStringLiteral("|"), QStringLiteral("|&")};
    static const QSet<QString> opening{
        QStringLiteral("then"), QStringLiteral("else"),  QStringLiteral("do"),
        QStringLiteral("{"),    QStringLiteral("("),     QStringLiteral("if"),
        QStringLiteral("elif"), QStringLiteral("while"), QStringLiteral("until"),
    };
    static const QSet<QString> ending{
        QStringLiteral("fi"),   QStringLiteral("elif"), QStringLiteral("else"),
        QStringLiteral("then"), QStringLiteral("do"),   QStringLiteral("done"),
        QStringLiteral("}"),    QStringLiteral(")"),    QStringLiteral("esac"),
        QStringLiteral(";;"),   QStringLiteral(";&"),   QStringLiteral(";;&"),
        QStringLiteral(";|"),
    };
    qsizetype k = first - 1;
    if (k >= 0 && continues(out[k], dialect))
        return false;
    while (k >= 0 && isQuiet(out[k]))
        --k;
    if (k < 0)
        return false;
    const auto before = ShellScanner::tokens(out[k], dialect);
    if (!before || before->isEmpty())
        return false;
    if (joining.contains(before->last()))
        return true;
    if (!opening.contains(before->last()))
        return false;
    k = end;
    while (k < out.size() && isQuiet(out[k]))
        ++k;
    if (k == out.size())
        return false;
    const auto after = ShellScanner::tokens(out[k], dialect);
    return after && !after->isEmpty() && ending.contains(after->first());
}

} // namespace

const QString &ShellEnvFix::marker()
{
    static const QString text = QStringLiteral("# [qorvex 工具箱已注释] ");
    return text;
}

const QRegularExpression &ShellEnvFix::exportPattern()
{
    // White space as Unicode has it, so an export indented with a
    // no-break or ideographic space is found too.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*export\s+ANTHROPIC_(BASE_URL|AUTH_TOKEN|API_KEY|MODEL)\s*=)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

ShellEnvFix::Result ShellEnvFix::apply(const QString &text, ShellScanner::Dialect dialect)
{
    QStringList lines = text.split(u'\n');
    const ShellScanner scanner(lines, dialect);
    QStringList out;
    out.reserve(lines.size());
    QList<std::pair<qsizetype, qsizetype>> placed; // marker lines of each piece in out
    int count = 0;
    for (qsizetype i = 0; i < lines.size();) {
        if (!exportPattern().match(lines[i]).hasMatch()) {
            out.append(lines[i]);
            ++i;
            continue;
        }
        // A line that cannot be read to its end is commented on its own.
        const Piece piece = pieceAt(scanner, lines, i).value_or(wholeLines(i));
        const qsizetype from = out.size();
        for (qsizetype k = i; k <= piece.last; ++k) {
            QString part = lines[k];
            if (k == piece.last && piece.splitCol >= 0)
                part = part.left(piece.splitCol) + lineEnd(part);
            if (exportPattern().match(part).hasMatch())
                ++count;
            out.append(marker() + part);
        }
        placed.append({from, out.size()});
        if (!piece.inserted.isEmpty())
            out.append(piece.inserted);
        if (piece.nextLine >= 0) {
            lines[piece.nextLine] = piece.nextText;
            i = piece.nextLine;
        } else {
            i = piece.last + 1;
        }
    }
    for (const auto &[first, end] : placed) {
        if (needsNoOp(out, first, end, dialect))
            out[first].prepend(QStringLiteral(": "));
    }
    return {out.join(u'\n'), count};
}
