#include "updater/ExtractImage.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "engine/writer/FileError.h"
#include "updater/SystemText.h"
#include "updater/Updater.h"

namespace {

// An application bundle is a few levels deep; thousands of files at most.
constexpr int maximumDepth = 64;
constexpr qint64 maximumEntries = 100000;

using Reader = std::unique_ptr<archive, int (*)(archive *)>;
using Writer = std::unique_ptr<archive, int (*)(archive *)>;

[[noreturn]] void refuse(const QString &message)
{
    throw Updater::UpdateError(message);
}

[[noreturn]] void unreadable(archive *a)
{
    const char *text = archive_error_string(a);
    refuse(QStringLiteral("安装包无法解开：") +
           (text ? QString::fromLocal8Bit(text) : QStringLiteral("未知错误")));
}

// A failed write names the system's reason (a full disk, say) in the
// system's words, not the library's English; the library's own refusals
// carry no error number and keep its text.
[[noreturn]] void unwritable(archive *a)
{
    const int error = archive_errno(a);
    if (error > 0)
        refuse(QStringLiteral("安装包无法解开：") + systemText(error));
    unreadable(a);
}

// The number of names in an entry's path, "." and empty ones not counted.
int depthOf(const QByteArray &path)
{
    int depth = 0;
    for (const QByteArray &name : path.split('/'))
        depth += !name.isEmpty() && name != ".";
    return depth;
}

// The entry's own modes, cut down to what the installed copy may have.
void restrictMode(archive_entry *entry)
{
    const mode_t perm = archive_entry_perm(entry) & 0755;
    if (archive_entry_filetype(entry) == AE_IFDIR)
        archive_entry_set_perm(entry, perm | S_IRWXU);
    else if (archive_entry_filetype(entry) == AE_IFREG)
        archive_entry_set_perm(entry, perm | S_IRUSR | S_IWUSR);
}

} // namespace

void extractImage(const QString &image, const QString &folder)
{
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.errorString());
    // Every byte of an ISO 9660 file lies in the image, once: more bytes out
    // than in means records that point at the same data again and again.
    const qint64 maximumBytes = file.size();

    const Reader reader(archive_read_new(), archive_read_free);
    const Writer writer(archive_write_disk_new(), archive_write_free);
    if (!reader || !writer)
        throw std::bad_alloc();
    archive_read_support_format_iso9660(reader.get());
    // Names are prefixed with the folder, so absolute ones land inside it too.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_NO_OVERWRITE);
    // Read through the descriptor whose size bounds the bytes.
    if (archive_read_open_fd(reader.get(), file.handle(), 1 << 16) != ARCHIVE_OK)
        unreadable(reader.get());

    // The symlink check walks the whole path: the folder's own must hold none.
    const QByteArray root = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    if (root.size() == 1)
        throw FileError(QString::fromLocal8Bit(std::strerror(ENOENT)));
    qint64 entries = 0;
    qint64 bytes = 0;
    for (;;) {
        archive_entry *entry = nullptr;
        const int header = archive_read_next_header(reader.get(), &entry);
        if (header == ARCHIVE_EOF)
            break;
        if (header != ARCHIVE_OK)
            unreadable(reader.get());
        if (++entries > maximumEntries)
            refuse(QStringLiteral("安装包里的条目太多（超过 %1 个）。").arg(maximumEntries));

        const char *name = archive_entry_pathname(entry);
        if (!name)
            refuse(QStringLiteral("安装包里有读不出名字的条目。"));
        const QByteArray path(name);
        // Longer paths would make libarchive change the process's folder.
        if (depthOf(path) > maximumDepth || root.size() + path.size() >= PATH_MAX)
            refuse(QStringLiteral("安装包里的文件夹层次太深（超过 %1 层）。").arg(maximumDepth));
        const auto type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            refuse(QStringLiteral("安装包里有不是文件、文件夹或链接的条目。"));
        const char *hardlink = archive_entry_hardlink(entry);
        if (!hardlink && archive_entry_size(entry) > maximumBytes - bytes)
            refuse(QStringLiteral("安装包解开后的内容比安装包本身还大。"));

        archive_entry_copy_pathname(entry, QByteArray(root + path).constData());
        if (hardlink)
            archive_entry_copy_hardlink(entry, QByteArray(root + hardlink).constData());
        restrictMode(entry);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            unwritable(writer.get());

        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF)
                break;
            if (read != ARCHIVE_OK)
                unreadable(reader.get());
            bytes += static_cast<qint64>(size);
            if (bytes > maximumBytes)
                refuse(QStringLiteral("安装包解开后的内容比安装包本身还大。"));
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                unwritable(writer.get());
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            unwritable(writer.get());
    }
    // Folders get their final modes and times here.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        unwritable(writer.get());
}
