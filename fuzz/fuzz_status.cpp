// Round trips through a tool's own files: whatever they hold, reading the
// status never crashes; an apply that is accepted reads back as connected
// with the key applied; the restore that follows gives every file its bytes
// back.

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "engine/catalogue/Format.h"
#include "engine/writer/FileError.h"
#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The files a tool's status reads.
QStringList filesOf(const Writer &writer, Tool tool)
{
    // Each case lists every file that tool's status reads. For tools with several files, the list
    // order is the order in which input bytes are taken for them.
    switch (tool) {
    case Tool::claudeCode:
        return {writer.ccSettings()};
    case Tool::claudeDesktop:
        return {writer.cdBoot(), writer.cdMeta(), writer.cdEntry()};
    case Tool::codex:
        return {writer.codexConfig(), writer.codexAuth()};
    case Tool::geminiCli:
        return {writer.geminiEnv(), writer.geminiSettings()};
    case Tool::grokBuild:
        return {writer.grokConfig()};
    case Tool::deepseekHarness:
        return {writer.dshCreds(), writer.dshPatch()};
    case Tool::qwenCode:
        return {writer.qwenSettings()};
    case Tool::minimaxCode:
        return {writer.minimaxConfig()};
    }
    // Reached only for a Tool value outside the listed cases; the tool then gets no files.
    return {};
}

// One directory for the whole process, emptied and recreated for each input.
QTemporaryDir &home()
{
    // In memory when the system has it: a few file operations per input.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/qorvex-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/qorvex-fuzz-XXXXXX"));
    return dir;
}

// A file that cannot be opened reads as "<missing>", the marker that written stores for absent
// files. An absent file that restore leaves absent therefore compares equal.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString describe(const QStringList &paths)
{
    QString text;
    for (const QString &path : paths)
        text += path + QStringLiteral(":\n") + QString::fromUtf8(contentOf(path)) + u'\n';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    // The first bytes pick any tool in Tools::allCases.
    const Tool tool = Tools::allCases[provider.ConsumeIntegralInRange<qsizetype>(
        0, qsizetype(std::size(Tools::allCases)) - 1)];

    // Clears the previous input's files, so each run starts with only what this input writes.
    QDir(home().path()).removeRecursively();
    QDir().mkpath(home().path());
    Writer writer(home().path());
    const QStringList files = filesOf(writer, tool);
    QList<QByteArray> written;
    for (const QString &path : files) {
        // A draw of 0 in 0..5 leaves the file absent, about one time in six. Its bytes are still
        // consumed on the next line.
        const bool present = provider.ConsumeIntegralInRange(0, 5) != 0;
        const QByteArray bytes = QByteArray::fromStdString(provider.ConsumeRandomLengthString(600));
        written.append(present ? bytes : QByteArray("<missing>"));
        if (!present)
            continue;
        // The file's directory is created first, so the write can open a path in a subdirectory of
        // home.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // The report of the starting contents is taken before status or apply can touch any file.
    const QString input = describe(files);
    (void)writer.status(tool);

    const QString key = keyPrefix() + QStringLiteral("fuzzKey0123456789abcdefghij");
    // A FileError means apply refused this content. The input ends with nothing more to check.
    try {
        // Key id 7 is the value that status must report back below.
        writer.apply(tool, key, 7, {});
    } catch (const FileError &) {
        return 0;
    }
    const ToolStatus status = writer.status(tool);
    Fuzz::check(status.connected && status.key == key && status.keyID == 7,
                "an accepted apply reads back as connected with its key", input, describe(files));

    // restore must return each file to its starting bytes, or leave it absent if it started
    // absent.
    writer.restore(tool);
    for (qsizetype i = 0; i < files.size(); ++i)
        Fuzz::check(contentOf(files[i]) == written[i], "restore gives every file its bytes back",
                    input, describe(files));
    return 0;
}
