#include "ui/files/SafeFileWrite.h"

#include "core/base/ContentHash.h"
#include "ui/files/GatheredWrite.h"
#include "ui/files/PosixFile.h"
#include "ui/files/StateFolder.h"
#include "ui/files/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using posixfile::Descriptor;
using Stage = WriteFailure::Stage;

WriteFailure failureOf(Stage stage, int error)
{
    return {stage, error, systemErrorText(error), {}};
}

WriteResult failed(Stage stage, int error)
{
    return nolva::Unexpected(failureOf(stage, error));
}

WriteResult notARegularFile(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return failed(Stage::Create, EISDIR);
    return nolva::Unexpected(WriteFailure{Stage::Create, EACCES, posixfile::notARegularFileText(), {}});
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A name to make other names from: cut so that what is added keeps the
// result within the file system's 255 bytes.
QByteArray fileNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1).left(200);
}

// The kernel's rule for links in a sticky folder anyone may write (/tmp):
// one is followed only for its owner, or when it belongs to the folder's
// owner; another user's link planted there is refused.
bool linkMayBeFollowed(const QByteArray &link, const struct stat &info)
{
    struct stat folder {};
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || info.st_uid == ::geteuid() || info.st_uid == folder.st_uid;
}

// The file a path names in the end: symbolic links are followed, also to a
// target that does not exist yet, which is then created; nothing for a
// link the kernel would not follow.
std::optional<QByteArray> resolvedTarget(QByteArray path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (!linkMayBeFollowed(path, info))
            return std::nullopt;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), buffer, sizeof buffer);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer))
            return path;
        QByteArray target(buffer, length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return path; // a loop: the calls below fail with ELOOP
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// ACLs are extended attributes too ("system.posix_acl_access"). Read by
// path: a file the program may write but not read has them as well.
bool copyExtendedAttributes(const QByteArray &from, int to)
{
    ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::listxattr(from.constData(), names.data(), names.size());
    if (size < 0)
        return false;
    for (const char *name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        ssize_t length = ::getxattr(from.constData(), name, nullptr, 0);
        if (length < 0)
            return false;
        std::vector<char> value(static_cast<std::size_t>(length));
        length = ::getxattr(from.constData(), name, value.data(), value.size());
        if (length < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(length), 0) != 0)
            return false;
    }
    return true;
}

void syncFolder(const QByteArray &folder)
{
    const Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

// The name a file's new bytes are written under, beside it, before they
// are renamed into place: hidden, and with the writer's pid, so that the
// leftover of a program that was killed in the write can be told.
QByteArray temporaryPrefixFor(const QByteArray &target)
{
    return "." + fileNameOf(target) + ".nolva-";
}

QByteArray temporaryNameFor(const QByteArray &target)
{
    return folderOf(target) + '/' + temporaryPrefixFor(target) + QByteArray::number(::getpid()) + "-XXXXXX";
}

// A new file beside the old one, renamed over it. Nothing when this cannot
// keep what the old file has (its owner, its attributes) or may not make
// a file in the folder: the file is then rewritten in place.
std::optional<WriteResult> replaceByRename(const QByteArray &target, const struct stat *old, const BytesSource &source,
                                           const BytesMade &beforeReplacing)
{
    QByteArray temporary = temporaryNameFor(target);
    const Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        if (old && (error == EACCES || error == EPERM))
            return std::nullopt;
        return failed(Stage::Create, error);
    }
    auto discard = qScopeGuard([&] { ::unlink(temporary.constData()); });
    if (old) {
        // Mode after owner: a change of owner may clear the set-id bits.
        if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0 || ::fchmod(fd.get(), old->st_mode & 07777) != 0)
            return std::nullopt;
        if (!copyExtendedAttributes(target, fd.get()))
            return std::nullopt;
    } else {
        ::fchmod(fd.get(), 0666 & ~currentUmask());
    }
    GatheredWrite bytes(fd.get(), GatheredWrite::Hashing::Yes);
    source([&bytes](std::string_view piece) { bytes.put(piece); });
    if (const int error = bytes.finish(); error != 0)
        return failed(Stage::Write, error);
    if (::fsync(fd.get()) != 0)
        return failed(Stage::Write, errno);
    if (beforeReplacing)
        beforeReplacing(bytes.size(), bytes.contentHash());
    if (::rename(temporary.constData(), target.constData()) != 0)
        return failed(Stage::Write, errno);
    discard.dismiss();
    syncFolder(folderOf(target));
    struct stat info {};
    ::fstat(fd.get(), &info); // the renamed file: its change time includes the rename
    return WriteResult(FileStamp::of(info, bytes.size(), bytes.contentHash()));
}

// The old bytes, kept in the state folder until the new ones are in place.
// Gives its path, or the errno of the failure.
nolva::Expected<QString, int> backUp(const QByteArray &target, std::string_view oldBytes)
{
    const std::optional<QString> folder = stateFolder();
    if (!folder)
        return nolva::Unexpected(errno != 0 ? errno : EACCES);
    QByteArray path = posixfile::nativePath(*folder) + '/' + fileNameOf(target) + "-XXXXXX.bak";
    const Descriptor fd(::mkostemps(path.data(), 4, O_CLOEXEC));
    if (!fd.valid())
        return nolva::Unexpected(errno);
    if (!posixfile::writeAll(fd.get(), oldBytes, 0) || ::fsync(fd.get()) != 0) {
        const int error = errno;
        ::unlink(path.constData());
        return nolva::Unexpected(error);
    }
    return QFile::decodeName(path);
}

// For a file the program may write but not replace: its old bytes are
// copied to the state folder first and put back on any failure.
WriteResult rewriteInPlace(const QByteArray &target, std::string_view bytes)
{
    const Descriptor fd(::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid())
        return failed(Stage::Create, errno);
    const posixfile::Read read = posixfile::readRegularFile(fd.get());
    if (!read && read.error().stage == posixfile::ReadFailure::Stage::NotRegular)
        return notARegularFile(read.error().info);
    if (!read)
        return failed(Stage::Create, read.error().error);
    const posixfile::FileContent &old = *read;

    // Blocks the old bytes hold are reused; only growth needs room.
    struct statvfs space {};
    if (bytes.size() > old.bytes.size() && ::fstatvfs(fd.get(), &space) == 0 &&
        bytes.size() - old.bytes.size() > static_cast<unsigned long long>(space.f_bavail) * space.f_frsize)
        return failed(Stage::Write, ENOSPC);

    const nolva::Expected<QString, int> backup = backUp(target, old.bytes);
    if (!backup) {
        WriteFailure failure = failureOf(Stage::Write, backup.error());
        failure.reason = QStringLiteral("バックアップを作成できません (%1)").arg(failure.reason);
        return nolva::Unexpected(failure);
    }

    struct stat info {};
    const bool written = posixfile::writeAll(fd.get(), bytes, 0) &&
                         ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0 &&
                         ::fstat(fd.get(), &info) == 0;
    if (!written || info.st_size != static_cast<off_t>(bytes.size())) {
        WriteFailure failure = failureOf(Stage::Write, written ? EIO : errno);
        posixfile::writeAll(fd.get(), old.bytes, 0);
        ::ftruncate(fd.get(), static_cast<off_t>(old.bytes.size()));
        ::fsync(fd.get());
        failure.backupPath = *backup; // kept, whatever the putting back did
        return nolva::Unexpected(failure);
    }
    ::unlink(posixfile::nativePath(*backup).constData());
    return FileStamp::of(info, bytes);
}

} // namespace

int writePrivateFile(const QString &path, std::string_view bytes)
{
    return writePrivateFile(path, [bytes](const PutBytes &put) { put(bytes); });
}

int writePrivateFile(const QString &path, const BytesSource &source)
{
    const QByteArray target = posixfile::nativePath(path);
    QByteArray temporary = temporaryNameFor(target);
    const Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC)); // 0600, a name no one had
    if (!fd.valid())
        return errno;
    auto discard = qScopeGuard([&] { ::unlink(temporary.constData()); });
    GatheredWrite bytes(fd.get(), GatheredWrite::Hashing::No); // no one asks for its stamp
    source([&bytes](std::string_view piece) { bytes.put(piece); });
    if (const int error = bytes.finish(); error != 0)
        return error;
    if (::fsync(fd.get()) != 0 || ::rename(temporary.constData(), target.constData()) != 0)
        return errno;
    discard.dismiss();
    syncFolder(folderOf(target));
    return 0;
}

WriteResult writeFileSafely(const QString &path, std::string_view bytes)
{
    return writeFileSafely(path, [bytes](const PutBytes &put) { put(bytes); }, {});
}

WriteResult writeFileSafely(const QString &path, const BytesSource &source, const BytesMade &beforeReplacing)
{
    const std::optional<QByteArray> resolved = resolvedTarget(posixfile::nativePath(path));
    if (!resolved)
        return failed(Stage::Create, EACCES); // as the kernel refuses such a link
    const QByteArray &target = *resolved;
    struct stat old {};
    if (::stat(target.constData(), &old) != 0) {
        if (errno != ENOENT)
            return failed(Stage::Create, errno);
        return *replaceByRename(target, nullptr, source, beforeReplacing);
    }
    if (!S_ISREG(old.st_mode))
        return notARegularFile(old);
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return failed(Stage::Create, errno);
    // Another name of the file would keep the old bytes after a rename.
    if (old.st_nlink == 1) {
        if (std::optional<WriteResult> replaced = replaceByRename(target, &old, source, beforeReplacing))
            return std::move(*replaced);
    }
    // Rewritten in place: the bytes are needed whole, before the file is touched.
    std::string bytes;
    source([&bytes](std::string_view piece) { bytes += piece; });
    if (beforeReplacing)
        beforeReplacing(bytes.size(), nolva::contentHash(bytes));
    return rewriteInPlace(target, bytes);
}

void removeLeftoverTemporaries(const QString &path)
{
    const QByteArray target = posixfile::nativePath(path);
    const QByteArray prefix = temporaryPrefixFor(target);
    const QByteArray folder = folderOf(target);
    // Compared by hand: a name may hold what a filter takes for a wildcard.
    const QStringList names =
        QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString &name : names) {
        // <prefix><pid>-XXXXXX of a program that is gone, and the user's own.
        if (!QFile::encodeName(name).startsWith(prefix))
            continue;
        const QByteArray rest = QFile::encodeName(name).mid(prefix.size());
        const qsizetype dash = rest.indexOf('-');
        bool isNumber = false;
        const long long pid = rest.left(dash).toLongLong(&isNumber);
        if (dash < 1 || rest.size() - dash - 1 != 6 || !isNumber || pid <= 0 || pid > INT_MAX ||
            ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray leftover = folder + '/' + QFile::encodeName(name);
        struct stat info {};
        if (::lstat(leftover.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(leftover.constData());
    }
}
