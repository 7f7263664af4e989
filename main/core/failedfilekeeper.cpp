#include "main/core/failedfilekeeper.h"

#include "base/atomicfile.h"
#include "base/programfolder.h"
#include "base/systemerror.h"
#include "base/uniquedescriptor.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellumite {

namespace {

QString keptName(const QString &path, int number)
{
    QString name = path + QStringLiteral(".bad");
    if (number >= 2)
        name += u'.' + QString::number(number);
    return name;
}

// Copies the bytes of `from` between `start` and `end` into the same place of `to`.
bool copyRange(int from, int to, off_t start, off_t end)
{
    char buffer[64 * 1024];
    while (start < end) {
        const ssize_t count
            = ::pread(from, buffer, size_t(std::min<off_t>(end - start, sizeof buffer)), start);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        // The file shrank meanwhile: the copy is as long as the file was.
        if (count == 0)
            return true;
        if (::lseek(to, start, SEEK_SET) < 0 || !writeAllToDescriptor(to, buffer, count))
            return false;
        start += count;
    }
    return true;
}

// Copies all of `from` (of `size` bytes) into `to` and flushes it to the disk. The holes of a sparse
// file stay holes: only its data is read and written.
bool copyContent(int from, int to, off_t size)
{
    off_t data = ::lseek(from, 0, SEEK_DATA);
    // A file system that cannot tell where the data lies: all of it is data.
    const bool knowsHoles = data >= 0 || errno == ENXIO;
    if (!knowsHoles) {
        if (!copyRange(from, to, 0, size))
            return false;
    } else {
        while (data >= 0 && data < size) {
            off_t hole = ::lseek(from, data, SEEK_HOLE);
            if (hole < 0 || hole > size)
                hole = size;
            if (!copyRange(from, to, data, hole))
                return false;
            data = ::lseek(from, hole, SEEK_DATA);
        }
    }
    return ::ftruncate(to, size) == 0 && ::fsync(to) == 0;
}

// Whether the two open files hold the same bytes.
bool sameContent(int a, int b)
{
    struct stat infoA = {};
    struct stat infoB = {};
    if (::fstat(a, &infoA) != 0 || ::fstat(b, &infoB) != 0 || infoA.st_size != infoB.st_size)
        return false;
    std::vector<char> bufferA(64 * 1024);
    std::vector<char> bufferB(64 * 1024);
    for (off_t at = 0; at < infoA.st_size;) {
        const ssize_t countA = ::pread(a, bufferA.data(), bufferA.size(), at);
        if (countA <= 0)
            return false;
        ssize_t countB = 0;
        while (countB < countA) {
            const ssize_t got = ::pread(b, bufferB.data() + countB, size_t(countA - countB), at + countB);
            if (got <= 0)
                return false;
            countB += got;
        }
        if (std::memcmp(bufferA.data(), bufferB.data(), size_t(countA)) != 0)
            return false;
        at += countA;
    }
    return true;
}

} // namespace

bool isKeptCopyName(const QString &name, const QString &originalName)
{
    const QString first = originalName + QStringLiteral(".bad");
    if (name == first)
        return true;
    if (!name.startsWith(first + u'.'))
        return false;
    bool ok = false;
    const int number = QStringView(name).sliced(first.size() + 1).toInt(&ok);
    return ok && number >= 2 && keptName(originalName, number) == name;
}

QString FailedFileKeeper::keepCopy(const ProgramFolder &folder, const QString &name, QString *error)
{
    m_folder = &folder;
    m_failedName = name;
    // Not blocking: a pipe in the file's place has no writer.
    UniqueDescriptor from(::openat(folder.fd(), QFile::encodeName(name).constData(),
                                   O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info = {};
    if (!from.isValid() || ::fstat(from.get(), &info) != 0) {
        if (error)
            *error = systemErrorText(errno);
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        if (error)
            *error = QStringLiteral("It is not a regular file.");
        return {};
    }
    // A copy made earlier is never replaced: the first free name is taken, exclusively. The same damaged
    // file found at each start is kept once: when the newest copy before that name holds the same
    // bytes, it is the copy.
    QString newest;
    for (int number = 1;; ++number) {
        const QString target = keptName(name, number);
        const QByteArray targetName = QFile::encodeName(target);
        UniqueDescriptor earlier(::openat(folder.fd(), targetName.constData(),
                                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (earlier.isValid()) {
            newest = target;
            continue;
        }
        if (errno != ENOENT)
            continue;
        if (!newest.isEmpty()) {
            UniqueDescriptor copy(::openat(folder.fd(), QFile::encodeName(newest).constData(),
                                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            if (copy.isValid() && sameContent(from.get(), copy.get())) {
                m_failedName.clear();
                return newest;
            }
        }
        break;
    }
    for (int number = 1;; ++number) {
        const QString target = keptName(name, number);
        const QByteArray targetName = QFile::encodeName(target);
        UniqueDescriptor to(::openat(folder.fd(), targetName.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0666));
        if (!to.isValid() && errno == EEXIST)
            continue;
        if (!to.isValid() || !copyContent(from.get(), to.get(), info.st_size)) {
            const int reason = errno;
            if (to.isValid())
                ::unlinkat(folder.fd(), targetName.constData(), 0);
            if (error)
                *error = systemErrorText(reason);
            return {};
        }
        // The copy's name is on the disk as well.
        ::fsync(folder.fd());
        m_failedName.clear();
        return target;
    }
}

QString FailedFileKeeper::keepAside(QString *error)
{
    if (m_failedName.isEmpty())
        return {};
    const int folder = m_folder->fd();
    const QByteArray source = QFile::encodeName(m_failedName);
    struct stat info = {};
    if (::fstatat(folder, source.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        m_failedName.clear();
        return {};
    }
    for (int number = 1;; ++number) {
        const QString target = keptName(m_failedName, number);
        const QByteArray targetName = QFile::encodeName(target);
        // Never over an earlier copy, not even one made since the name was looked at; a file system
        // that cannot promise that is asked whether the name is taken.
        int moved = ::renameat2(folder, source.constData(), folder, targetName.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) {
            struct stat taken = {};
            if (::fstatat(folder, targetName.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            moved = ::renameat(folder, source.constData(), folder, targetName.constData());
        }
        if (moved == 0) {
            m_failedName.clear();
            return target;
        }
        if (errno == EEXIST)
            continue;
        if (error)
            *error = systemErrorText(errno);
        return {};
    }
}

} // namespace vellumite
