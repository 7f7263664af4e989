#include "base/atomicfile.h"

#include "base/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellumite {

namespace {

// Writes all of `bytes`. A write the disk cuts short (full, or over a size limit) returns its count
// without an error; the next one, of the rest, fails with the system's reason.
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0 || file.error() != QFileDevice::NoError)
            return false;
        written += count;
    }
    return true;
}

// Writes all of `bytes` to a descriptor and flushes them to the disk.
bool writeAllAndSync(int fd, const QByteArray &bytes)
{
    return writeAllToDescriptor(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
}

// Follows a link in the file's place to the file it names, as a save through a path does: the folder
// and the name where the bytes go. A folder opened on the way is held by `openedFolder`. False with
// errno set when the links cannot be followed.
bool resolveLinks(int &folder, QByteArray &name, UniqueDescriptor &openedFolder)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info = {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::vector<char> target(size_t(info.st_size > 0 ? info.st_size : 4096) + 1);
        const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), target.size());
        if (length <= 0)
            return false;
        const QByteArray path(target.data(), length);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash >= 0) {
            const QByteArray part = slash == 0 ? QByteArray("/") : path.left(slash);
            const int next = ::openat(folder, part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0)
                return false;
            openedFolder.reset(next);
            folder = next;
        }
        name = path.mid(slash + 1);
    }
    errno = ELOOP;
    return false;
}

} // namespace

bool writeAllToDescriptor(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

namespace {

// ".<name>.<random>": the hidden name of a temporary that becomes `name`.
QByteArray temporaryNameFor(const QByteArray &name)
{
    return '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

bool isTemporaryNameFor(const QByteArray &candidate, const QByteArray &name)
{
    const QByteArray prefix = '.' + name + '.';
    if (!candidate.startsWith(prefix))
        return false;
    const QByteArrayView random = QByteArrayView(candidate).sliced(prefix.size());
    return !random.isEmpty() && random.size() <= 7 && std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

bool sameFileAs(int fd, int directoryFd, const QByteArray &name)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0
        && ::fstatat(directoryFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

bool FolderTemporaryFile::open(int directoryFd, const NameMaker &makeName, mode_t mode)
{
    discard();
    m_directoryFd = directoryFd;
    m_makeName = makeName;
    // Unnamed where the file system can: nothing is left if the process is killed before the end.
    m_fd.reset(::openat(directoryFd, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode));
    // It can be given a name only through /proc (or with a privilege): without it, a named file it is.
    struct stat proc = {};
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
    if (m_fd.isValid() && ::stat(self.constData(), &proc) != 0)
        m_fd.reset();
    if (m_fd.isValid()) {
        // Held from the start, for the moment it has a name on its way to the target.
        ::flock(m_fd.get(), LOCK_EX);
        return true;
    }
    return openNamed(makeName, mode);
}

bool FolderTemporaryFile::openNamed(const NameMaker &makeName, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = makeName();
        m_fd.reset(::openat(m_directoryFd, name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!m_fd.isValid()) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // A clean-up could have taken it for a leftover between the open and the lock: then it is gone,
        // and another name is tried.
        if (::flock(m_fd.get(), LOCK_EX) == 0 && !sameFileAs(m_fd.get(), m_directoryFd, name)) {
            m_fd.reset();
            continue;
        }
        m_name = name;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool FolderTemporaryFile::linkUnnamed(const QByteArray &name)
{
    // A name for a file that has none: through /proc as any user may, or directly where the process
    // has the right to.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
    if (::linkat(AT_FDCWD, self.constData(), m_directoryFd, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    const int reason = errno;
    if (reason != EEXIST && ::linkat(m_fd.get(), "", m_directoryFd, name.constData(), AT_EMPTY_PATH) == 0)
        return true;
    errno = reason;
    return false;
}

bool FolderTemporaryFile::publishAs(const QByteArray &target, bool replace)
{
    const auto fail = [this](int reason) {
        discard();
        errno = reason;
        return false;
    };
    if (!m_fd.isValid())
        return fail(EBADF);
    if (m_name.isEmpty()) {
        if (!replace) {
            // The link never replaces: the file appears whole under its name, or not at all.
            if (!linkUnnamed(target))
                return fail(errno);
            m_fd.reset();
            return true;
        }
        // Replacing needs a rename, so the file gets a hidden name first, for a moment, held locked.
        QByteArray name;
        for (int attempt = 0; attempt < 100 && name.isEmpty(); ++attempt) {
            name = m_makeName();
            if (!linkUnnamed(name)) {
                if (errno != EEXIST)
                    return fail(errno);
                name.clear();
            }
        }
        if (name.isEmpty())
            return fail(EEXIST);
        m_name = name;
    }
    int moved = -1;
    if (replace) {
        moved = ::renameat(m_directoryFd, m_name.constData(), m_directoryFd, target.constData());
    } else {
        moved = ::renameat2(m_directoryFd, m_name.constData(), m_directoryFd, target.constData(),
                            RENAME_NOREPLACE);
        // A file system that cannot refuse to replace in the rename: nothing is replaced all the same.
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat taken = {};
            if (::fstatat(m_directoryFd, target.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                errno = EEXIST;
            else
                moved = ::renameat(m_directoryFd, m_name.constData(), m_directoryFd, target.constData());
        }
    }
    if (moved != 0)
        return fail(errno);
    m_name.clear();
    m_fd.reset();
    return true;
}

void FolderTemporaryFile::discard()
{
    if (!m_name.isEmpty() && m_fd.isValid())
        ::unlinkat(m_directoryFd, m_name.constData(), 0);
    m_name.clear();
    m_fd.reset();
}

bool removeLeftoverTemporaryAt(int directoryFd, const QByteArray &name)
{
    // Never waits, never follows a link: only a regular file is a temporary of ours.
    UniqueDescriptor fd(
        ::openat(directoryFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info = {};
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Its writer holds the lock until the file has its final name, or the writer has ended.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !sameFileAs(fd.get(), directoryFd, name))
        return false;
    return ::unlinkat(directoryFd, name.constData(), 0) == 0;
}

namespace {

void removeLeftoverTemporariesOf(int directoryFd, const QByteArray &name)
{
    UniqueDescriptor listed(::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *folder = listed.isValid() ? ::fdopendir(listed.get()) : nullptr;
    if (!folder)
        return;
    // The listing owns the descriptor now; closedir() closes it.
    listed.release();
    std::vector<QByteArray> leftovers;
    while (const dirent *entry = ::readdir(folder)) {
        if (isTemporaryNameFor(QByteArray(entry->d_name), name))
            leftovers.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const QByteArray &leftover : leftovers)
        removeLeftoverTemporaryAt(directoryFd, leftover);
}

} // namespace

void removeLeftoverTemporariesAt(int directoryFd, const QString &name)
{
    removeLeftoverTemporariesOf(directoryFd, QFile::encodeName(name));
}

bool writeFileAtomicallyAt(int directoryFd, const QString &name, const QByteArray &bytes,
                           QString *errorString)
{
    const auto failed = [errorString](int error) {
        if (errorString)
            *errorString = systemErrorText(error);
        return false;
    };
    int folder = directoryFd;
    UniqueDescriptor openedFolder;
    QByteArray target = QFile::encodeName(name);
    if (!resolveLinks(folder, target, openedFolder))
        return failed(errno);
    removeLeftoverTemporariesOf(folder, target);

    // The former file's permissions stay; a new file gets the usual ones.
    struct stat former = {};
    const bool replaces = ::fstatat(folder, target.constData(), &former, 0) == 0;
    FolderTemporaryFile temporary;
    if (!temporary.open(
            folder, [&target] { return temporaryNameFor(target); }, 0666))
        return failed(errno);
    if ((replaces && ::fchmod(temporary.fd(), former.st_mode & 07777) != 0)
        || !writeAllAndSync(temporary.fd(), bytes)) {
        const int reason = errno;
        temporary.discard();
        return failed(reason);
    }
    if (!temporary.publishAs(target, true))
        return failed(errno);
    // The new name is on the disk as well.
    ::fsync(folder);
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorString)
{
    QSaveFile file(path);
    // Unbuffered: a failure while a buffered write is flushed would not stop the commit, and the
    // truncated temporary file would replace the former one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) && file.commit())
        return true;
    if (errorString)
        *errorString = file.errorString();
    file.cancelWriting();
    return false;
}

QString cannotCreateFileMessage(const QString &path, const QString &systemText)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), systemText);
}

} // namespace vellumite
