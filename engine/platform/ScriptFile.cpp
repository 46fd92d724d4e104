/*
 * Writes script text to a new file in a private folder for each user. Bases are tried in order:
 * the runtime folder when private, then the temporary folder, then /tmp. For each base, createIn
 * makes or reuses the folder and checks it through a descriptor opened without following links. It
 * then creates the file inside with openat and O_EXCL. A failure in one base moves on to the next,
 * and create answers nothing only when every base fails.
 */
#include "engine/platform/ScriptFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include "engine/platform/FileDescriptor.h"
#include "engine/platform/PrivateFolder.h"

namespace ScriptFile {

namespace {

// Characters no terminal or shell splits a word at or reads as more.
bool isPlain(const QString &path)
{
    // The path must start with "/" and hold only letters, digits, "/", ".", "_", "+" and "-";
    // "/run/user/1000/qorvex-scripts-1000" passes, while a path containing a space does not.
    static const QRegularExpression pattern(QStringLiteral("^/[A-Za-z0-9/._+-]*$"));
    return pattern.match(path).hasMatch();
}

QStringList bases()
{
    QStringList found;
    if (const auto runtime = PrivateFolder::runtime())
        found.append(QDir::cleanPath(*runtime));
    // Duplicates are dropped after cleaning, so /tmp is tried only once when it is also the
    // temporary folder.
    for (const QString &temporary : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString clean = QDir::cleanPath(temporary);
        if (!found.contains(clean))
            found.append(clean);
    }
    return found;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A write interrupted by a signal is retried; any other error, or a write of zero bytes,
        // gives up.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QByteArray newName()
{
    // Eight uppercase hexadecimal digits of a UUID, for example "qorvex-install-1A2B3C4D.command".
    return "qorvex-install-" +
           QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper().left(8) + ".command";
}

// The script folder below the base, made when missing: opened without
// following a link, this user's own, and made private where it was not (a
// folder made under a wide umask).
std::optional<QString> createIn(const QString &base, const QByteArray &text)
{
    const QString folder = base + u'/' + folderName();
    if (!isPlain(folder))
        return std::nullopt;
    const QByteArray encoded = QFile::encodeName(folder);
    // EEXIST is accepted so that the folder of an earlier run is reused; the checks below decide
    // whether it may be used.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // O_NOFOLLOW fails on a link and O_DIRECTORY on anything but a folder, so the checks below see
    // the folder itself.
    const FileDescriptor dir(
        ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info
    {};
    if (dir.get() < 0 || ::fstat(dir.get(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return std::nullopt;
    // All bits count, setuid, setgid and sticky included; for example, a reused folder at 0755 is
    // tightened to 0700.
    if ((info.st_mode & 07777) != 0700 && ::fchmod(dir.get(), 0700) != 0)
        return std::nullopt;

    // Eight hexadecimal digits can be taken; another try takes another.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = newName();
        // Relative to the checked descriptor, so a folder swapped after the check is not written
        // into; O_EXCL fails on any existing name, a link included.
        FileDescriptor file(::openat(dir.get(), name.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
        if (file.get() < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        // fchmod restores 0700 whatever the umask removed; a failed write or close unlinks the
        // partly written file.
        if (::fchmod(file.get(), 0700) != 0 || !writeAll(file.get(), text) || file.close() != 0) {
            ::unlinkat(dir.get(), name.constData(), 0);
            return std::nullopt;
        }
        return folder + u'/' + QFile::decodeName(name);
    }
    return std::nullopt;
}

} // namespace

QString folderName()
{
    // The effective uid in the name gives each user a separate folder under a shared base such as
    // /tmp.
    return QStringLiteral("qorvex-scripts-") + QString::number(::geteuid());
}

std::optional<QString> create(const QByteArray &text)
{
    for (const QString &base : bases()) {
        if (auto path = createIn(base, text))
            return path;
    }
    return std::nullopt;
}

} // namespace ScriptFile
