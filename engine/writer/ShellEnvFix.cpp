#include "engine/writer/ShellEnvFix.h"

#include <utility>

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
    QString standIn;         // the command put in the export's place, if any
    bool noOp = false;       // a ":" goes in front of the marker instead
    bool joinsRest = false;  // the stand-in ends in an operator the rest completes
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

QString textBetween(const QStringList &lines, Pos from, Pos to)
{
    if (from.line == to.line)
        return lines[from.line].mid(from.col, to.col - from.col);
    QString text = lines[from.line].mid(from.col);
    for (qsizetype k = from.line + 1; k < to.line; ++k)
        text += u'\n' + lines[k];
    return text + u'\n' + lines[to.line].left(to.col);
}

// The export with what else it sets: every word after "export" but the
// matched assignments, as "export ..."; empty when nothing else is set.
std::optional<QString> otherExports(const ShellScanner &scanner, const QStringList &lines,
                                    qsizetype first, Pos end)
{
    static const QRegularExpression matched(
        QStringLiteral(R"(^ANTHROPIC_(BASE_URL|AUTH_TOKEN|API_KEY|MODEL)(=|$))"));
    static const QRegularExpression redirection(QStringLiteral(R"(^([0-9]*[<>]|&>))"));
    QStringList kept;
    bool setsSomething = false;
    Pos p = scanner.skipGap({first, 0}, false);
    bool command = true; // the word "export" itself
    // After a matched name standing alone: its "=" or "=value" written apart,
    // and after a lone "=" the value.
    int ownWords = 0;
    while ((p = scanner.skipGap(p, false)) < end) {
        const auto wordEnd = scanner.wordEnd(p);
        if (!wordEnd || *wordEnd == p)
            return std::nullopt;
        const QString word = textBetween(lines, p, *wordEnd);
        p = *wordEnd;
        if (std::exchange(command, false))
            continue;
        if (ownWords > 0 && (ownWords == 1 || word.startsWith(u'='))) {
            ownWords = word == u"=" ? 1 : 0;
            continue;
        }
        ownWords = 0;
        if (const auto match = matched.match(word); match.hasMatch()) {
            ownWords = match.captured(2).isEmpty() ? 2 : 0;
            continue;
        }
        kept.append(word);
        setsSomething = setsSomething || !redirection.match(word).hasMatch();
    }
    if (!setsSomething)
        return QString();
    return QStringLiteral("export ") + kept.join(u' ');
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
// effect on a line of its own.
Piece pieceTo(const ShellScanner &scanner, const QStringList &lines, qsizetype first, Pos end)
{
    const Pos rest = scanner.skipGap(end, false);
    Piece piece;
    if (scanner.atLineBreak(rest)) {
        piece.last = rest.line;
    } else if (rest.line == end.line) {
        piece.last = end.line;
        piece.splitCol = end.col;
        piece.nextLine = end.line;
        piece.nextText = indentation(lines[first]) + lines[end.line].mid(rest.col);
    } else {
        piece.last = rest.line - 1;
        piece.nextLine = rest.line;
        piece.nextText = lines[rest.line];
    }
    return piece;
}

// The extent of the export that starts the line, with the commands that run
// only when it fails ("|| ...", which never run since an export succeeds,
// unless the export only ends a list); nothing when the line cannot be read
// to its end. joined: a command must stand where the export stands.
std::optional<Piece> pieceAt(const ShellScanner &scanner, const QStringList &lines, qsizetype first,
                             bool joined)
{
    static const QSet<QString> closing{
        QStringLiteral(")"),  QStringLiteral("}"),   QStringLiteral(";;"),
        QStringLiteral(";&"), QStringLiteral(";;&"), QStringLiteral(";|"),
    };
    auto stop = scanner.commandEnd({first, 0});
    if (!stop)
        return std::nullopt;
    const auto others = otherExports(scanner, lines, first, stop->at);
    if (!others)
        return std::nullopt;
    // The piece, with what stands in the export's place: the other exports,
    // or ":" where an operator needs a command before it.
    const auto finish = [&](Piece piece, const QString &op) {
        if (!op.isEmpty()) {
            piece.standIn = (others->isEmpty() ? QStringLiteral(":") : *others) + u' ' + op;
            piece.joinsRest = op != u"&";
        } else if (!others->isEmpty())
            piece.standIn = *others;
        else
            piece.noOp = joined;
        return piece;
    };
    bool orList = false;
    while (stop) {
        const QString &op = stop->op;
        if (op.isEmpty() || op == u"#")
            return finish(wholeLines(stop->at.line), {});
        if (!joined && (op == u"||" || (orList && (op == u"|" || op == u"|&")))) {
            const Pos next = scanner.skipGap(stop->after(), true);
            if (isSimpleCommandAt(scanner, next)) {
                orList = true;
                stop = scanner.commandEnd(next);
                continue;
            }
        }
        const Piece piece =
            pieceTo(scanner, lines, first, closing.contains(op) ? stop->at : stop->after());
        if (op == u"||" || op == u"|" || op == u"|&" || (op == u"&&" && joined))
            return finish(piece, op);
        if (op == u"&" && !others->isEmpty())
            return finish(piece, op);
        return finish(piece, {});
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

ShellEnvFix::Result ShellEnvFix::apply(const QString &text, ShellScanner::Dialect dialect,
                                       const QString &marker)
{
    using LineStart = ShellScanner::LineStart;
    QStringList lines = text.split(u'\n');
    const ShellScanner scanner(lines, dialect);
    const QList<LineStart> starts = scanner.lineStarts();
    QStringList out;
    out.reserve(lines.size());
    QList<std::pair<qsizetype, qsizetype>> placed; // marker lines that may need a ":"
    int count = 0;
    qsizetype restLine = -1; // a line that now starts with what followed an export
    bool restJoined = false;
    for (qsizetype i = 0; i < lines.size();) {
        if (!exportPattern().match(lines[i]).hasMatch()) {
            out.append(lines[i]);
            ++i;
            continue;
        }
        const LineStart start =
            i == restLine ? (restJoined ? LineStart::joined : LineStart::command) : starts[i];
        if (start == LineStart::text) {
            // Text of a here-document or a quote: the marker goes into the
            // text, and nothing there runs.
            out.append(marker + lines[i]);
            ++count;
            ++i;
            continue;
        }
        const auto piece = start == LineStart::argument
                               ? std::nullopt
                               : pieceAt(scanner, lines, i, start == LineStart::joined);
        if (!piece)
            return {text, 0, false};
        const qsizetype from = out.size();
        for (qsizetype k = i; k <= piece->last; ++k) {
            QString part = lines[k];
            if (k == piece->last && piece->splitCol >= 0)
                part = part.left(piece->splitCol) + lineEnd(part);
            if (exportPattern().match(part).hasMatch())
                ++count;
            out.append(marker + part);
        }
        if (piece->noOp)
            out[from].prepend(QStringLiteral(": "));
        else if (piece->standIn.isEmpty())
            placed.append({from, out.size()});
        const QString standIn = piece->standIn;
        if (!standIn.isEmpty()) {
            const QStringList standInLines = standIn.split(u'\n');
            for (qsizetype k = 0; k < standInLines.size(); ++k)
                out.append(
                    (k == 0 ? indentation(lines[i]) : QString()) + standInLines[k] +
                    (k + 1 == standInLines.size() ? lineEnd(lines[piece->last]) : QString()));
        }
        if (piece->nextLine >= 0) {
            lines[piece->nextLine] = piece->nextText;
            i = restLine = piece->nextLine;
            restJoined = piece->joinsRest;
        } else {
            i = piece->last + 1;
        }
    }
    for (const auto &[first, end] : placed) {
        if (needsNoOp(out, first, end, dialect))
            out[first].prepend(QStringLiteral(": "));
    }
    return {out.join(u'\n'), count, true};
}
