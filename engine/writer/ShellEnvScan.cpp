// The shell start-up scan and fix of Writer: finds the export lines that
// override Claude Code's settings and comments them out.

#include "engine/writer/Writer.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "engine/catalogue/Format.h"
#include "engine/catalogue/Settings.h"
#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/WriteAccess.h"

namespace {

const QString commentMarker = QStringLiteral("# [qorvex 工具箱已注释] ");

const QRegularExpression &exportPattern()
{
    // White space as Unicode has it, so an export indented with a
    // no-break or ideographic space is found too.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*export\s+ANTHROPIC_(BASE_URL|AUTH_TOKEN|API_KEY|MODEL)\s*=)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The file as UTF-8 text, byte for byte (a leading byte-order mark stays);
// nothing when it is missing, unreadable or not valid UTF-8, so that a file
// we cannot read faithfully is never rewritten.
std::optional<QString> readStartupFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Replaces every match with its first captured group followed by "…".
QString shortenMatches(const QString &text, const QRegularExpression &pattern)
{
    QString shortened;
    qsizetype from = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        shortened +=
            QStringView(text).mid(from, match.capturedStart() - from) + match.captured(1) + u'…';
        from = match.capturedEnd();
    }
    return shortened + QStringView(text).mid(from);
}

// The line as the warning card shows it: every service key cut after the
// prefix and four characters, and any other long token in a line that
// exports a key or token cut after four characters, so no key is ever shown
// whole.
QString displayText(const QString &line, const QRegularExpressionMatch &exportMatch)
{
    static const QRegularExpression serviceKey(u'(' + QRegularExpression::escape(keyPrefix()) +
                                               QStringLiteral("[A-Za-z0-9]{4})[A-Za-z0-9_-]+"));
    QString text = shortenMatches(line, serviceKey);
    const QString variable = exportMatch.captured(1);
    if (variable == u"AUTH_TOKEN" || variable == u"API_KEY") {
        static const QRegularExpression longToken(
            QStringLiteral("(?<![A-Za-z0-9_${-])([A-Za-z0-9_-]{4})[A-Za-z0-9_-]{9,}"));
        const qsizetype valueStart = exportMatch.capturedEnd();
        text = text.left(valueStart) + shortenMatches(text.mid(valueStart), longToken);
    }
    return text;
}

} // namespace

QList<ShellEnvHit> Writer::shellEnvHits() const
{
    QList<ShellEnvHit> hits;
    for (const QString &name : rcFiles()) {
        const QString file = path(name);
        const auto text = readStartupFile(file);
        if (!text)
            continue;
        const QStringList lines = text->split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto match = exportPattern().match(lines[i]);
            if (match.hasMatch())
                hits.append({file, static_cast<int>(i + 1), displayText(lines[i], match)});
        }
    }
    return hits;
}

int Writer::commentOutShellEnv()
{
    struct Change
    {
        QString file;
        QStringList lines;
    };
    QList<Change> changes;
    int count = 0;
    for (const QString &name : rcFiles()) {
        const QString file = path(name);
        const auto text = readStartupFile(file);
        if (!text)
            continue;
        QStringList lines = text->split(u'\n');
        int changed = 0;
        for (QString &line : lines) {
            if (exportPattern().match(line).hasMatch()) {
                line.prepend(commentMarker);
                ++changed;
            }
        }
        if (changed == 0)
            continue;
        changes.append({file, lines});
        count += changed;
    }
    // A start-up file the user may not write stops the fix before any file
    // is backed up or changed.
    for (const Change &change : changes)
        WriteAccess::require(change.file);

    const QString ts = timestamp();
    for (const Change &change : changes) {
        // An existing backup of the same name is kept: the backup takes the
        // next free name.
        backUp(change.file, change.file + QStringLiteral(".bak.") + ts);
        writeAtomically(change.lines.join(u'\n').toUtf8(), change.file);
    }
    return count;
}
