#include "platform/linux/flockfolderinstance.h"

#include "platform/linux/showrequest.h"

#include <QDir>
#include <QFile>
#include <QtDebug>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vellumite {

namespace {

// "Vellumite Portable Edition" and the folder -> "vellumite-portable-edition-folder-<device>-<inode>".
QString folderServerName(const QString &applicationTitle, const struct stat &folder)
{
    QString name;
    for (const QChar c : applicationTitle.toLower())
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? c : u'-';
    return name + QStringLiteral("-folder-") + QString::number(quint64(folder.st_dev), 16) + u'-'
        + QString::number(quint64(folder.st_ino), 16);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the descriptor is the file that `name` in the folder names now.
bool isNamed(int fd, int folderFd, const QByteArray &name)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 && ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(held, named);
}

// Everyone may read the lock file, and whoever may write the folder (its group in a shared folder)
// may write it: every user of the folder can open it, and a file system that locks only what is open
// for writing can still have it locked by each of them.
mode_t lockFileModeIn(int folderFd)
{
    struct stat folder = {};
    if (::fstat(folderFd, &folder) != 0)
        return 0644;
    return 0444 | (folder.st_mode & 0222);
}

// The folder opened anew: a lock belongs to an open folder, and one shared with another descriptor of
// this process would be taken by both.
UniqueDescriptor reopenFolder(int folderFd)
{
    if (folderFd < 0)
        return {};
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return UniqueDescriptor(fd >= 0 ? fd : ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
}

} // namespace

FlockFolderInstance::FlockFolderInstance(const QString &applicationTitle, int folderFd,
                                         const QString &lockFileName, QObject *parent)
    : FolderInstance(parent)
    , m_folderFd(reopenFolder(folderFd))
    , m_lockFileName(lockFileName)
{
    struct stat folder = {};
    if (m_folderFd.isValid() && ::fstat(m_folderFd.get(), &folder) == 0)
        m_serverName = folderServerName(applicationTitle, folder);
}

FlockFolderInstance::~FlockFolderInstance()
{
    release();
}

void FlockFolderInstance::release()
{
    if (m_lockFileFd.isValid()) {
        // Removed while the folder, or the lock file itself, is still held: the next holder makes it
        // anew; a start that opened it meanwhile finds its lock on a file no longer in the folder.
        const QByteArray name = QFile::encodeName(m_lockFileName);
        if (isNamed(m_lockFileFd.get(), m_folderFd.get(), name))
            ::unlinkat(m_folderFd.get(), name.constData(), 0);
        m_lockFileFd.reset();
    }
    if (m_holdsFolder)
        ::flock(m_folderFd.get(), LOCK_UN);
    m_holdsFolder = false;
    m_holdsLockFile = false;
}

FolderInstance::Claim FlockFolderInstance::claim()
{
    if (m_holdsFolder || m_holdsLockFile)
        return Claim::Taken;
    if (!m_folderFd.isValid())
        return Claim::Unavailable;
    if (::flock(m_folderFd.get(), LOCK_EX | LOCK_NB) == 0) {
        m_holdsFolder = true;
        // Only the sign: the folder is held without it as well (a read-only medium has none).
        m_lockFileFd = openLockFile(false);
        return Claim::Taken;
    }
    if (errno == EWOULDBLOCK)
        return Claim::Busy;
    return claimLockFile();
}

UniqueDescriptor FlockFolderInstance::openLockFile(bool forWriting)
{
    const QByteArray name = QFile::encodeName(m_lockFileName);
    // Whatever else stands there (a pipe, whose open could wait for ever, a device, a folder, a link)
    // is not ours to open, lock or remove.
    const auto refuse = [this] {
        m_notice = QStringLiteral("\"%1\" is not a regular file, so it is left as it is.")
                       .arg(QDir::toNativeSeparators(m_lockFileName));
        return UniqueDescriptor();
    };
    struct stat info = {};
    if (::fstatat(m_folderFd.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && !S_ISREG(info.st_mode))
        return refuse();
    // Never waits and never follows a link, should anything take the name meanwhile.
    const int flags = (forWriting ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    UniqueDescriptor fd(::openat(m_folderFd.get(), name.constData(), flags | O_CREAT | O_EXCL, 0600));
    if (fd.isValid()) {
        ::fchmod(fd.get(), lockFileModeIn(m_folderFd.get()));
        return fd;
    }
    if (errno == EEXIST)
        fd.reset(::openat(m_folderFd.get(), name.constData(), flags));
    if (!fd.isValid())
        return errno == ELOOP ? refuse() : UniqueDescriptor();
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return refuse();
    return fd;
}

FolderInstance::Claim FlockFolderInstance::claimLockFile()
{
    // The file system refuses locks on folders: the lock file is locked instead, by every start alike.
    const QByteArray name = QFile::encodeName(m_lockFileName);
    for (;;) {
        // Network file systems lock only what is open for writing.
        UniqueDescriptor fd = openLockFile(true);
        if (!fd.isValid() && m_notice.isEmpty())
            fd = openLockFile(false);
        if (!fd.isValid()) {
            if (!m_notice.isEmpty())
                return Claim::Refused;
            qWarning("The program folder cannot be locked, so another copy of the program could work on it "
                     "at the same time: %s",
                     std::strerror(errno));
            return Claim::Unavailable;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            if (reason == EWOULDBLOCK)
                return Claim::Busy;
            qWarning("The program folder cannot be locked, so another copy of the program could work on it "
                     "at the same time: %s",
                     std::strerror(reason));
            return Claim::Unavailable;
        }
        if (isNamed(fd.get(), m_folderFd.get(), name)) {
            m_lockFileFd = std::move(fd);
            m_holdsLockFile = true;
            return Claim::Taken;
        }
        // The holder removed it between our open and our lock: the next one made is the lock.
    }
}

FolderInstance::Answer FlockFolderInstance::askHolderToShow()
{
    if (m_serverName.isEmpty())
        return Answer::NoAnswer;
    switch (askToShow(m_serverName, QLocalSocket::AbstractNamespaceOption)) {
    case ShowAnswer::Shown:
        return Answer::Shown;
    case ShowAnswer::OtherUser:
        return Answer::OtherUser;
    case ShowAnswer::NoAnswer:
        break;
    }
    return Answer::NoAnswer;
}

bool FlockFolderInstance::startListening()
{
    if ((!m_holdsFolder && !m_holdsLockFile) || m_serverName.isEmpty())
        return false;
    if (m_server)
        return m_server->isListening();
    m_server = new ShowRequestServer(this);
    connect(m_server, &ShowRequestServer::showRequested, this, &FolderInstance::showRequested);
    return m_server->listen(m_serverName, QLocalServer::AbstractNamespaceOption);
}

} // namespace vellumite
