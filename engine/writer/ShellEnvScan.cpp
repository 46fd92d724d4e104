// The shell start-up scan and fix of Writer: finds the export lines that
// override Claude Code's settings and comments them out.

#include "engine/writer/Writer.h"

#include <QFile>
#include <QStringDecoder>

#include "engine/catalogue/Format.h"
#include "engine/writer/ShellEnvFix.h"
#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/ShellHitText.h"
#include "engine/writer/ShellSyntaxCheck.h"
#include "engine/writer/WriteAccess.h"

namespace {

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

ShellScanner::Dialect dialectOf(const QString &name)
{
    return name.startsWith(QStringLiteral(".z")) ? ShellScanner::Dialect::zsh
                                                 : ShellScanner::Dialect::bash;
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
            if (ShellEnvFix::exportPattern().match(lines[i]).hasMatch())
                hits.append({file, static_cast<int>(i + 1), ShellHitText::shown(lines[i])});
        }
    }
    return hits;
}

int Writer::commentOutShellEnv()
{
    struct Change
    {
        QString file;
        QByteArray bytes;
    };
    QList<Change> changes;
    int count = 0;
    for (const QString &name : rcFiles()) {
        const QString file = path(name);
        const auto text = readStartupFile(file);
        if (!text)
            continue;
        const ShellScanner::Dialect dialect = dialectOf(name);
        const ShellEnvFix::Result fix = ShellEnvFix::apply(*text, dialect);
        if (fix.count == 0)
            continue;
        const QByteArray bytes = fix.text.toUtf8();
        // A file its own shell read before and could not read after the
        // fix stays as it is, and its lines stay listed.
        if (ShellSyntaxCheck::parses(dialect, bytes) == false &&
            ShellSyntaxCheck::parses(dialect, text->toUtf8()) == true)
            continue;
        changes.append({file, bytes});
        count += fix.count;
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
        writeAtomically(change.bytes, change.file);
    }
    return count;
}
