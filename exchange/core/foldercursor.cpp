/*
 * Walks a folder tree through open directory descriptors instead of paths. open() takes a starting
 * folder, enter() and leave() move down and back up, and the other calls act on the current folder
 * through the *at system calls without following symbolic links. m_names and m_identities grow and
 * shrink together as a stack; m_identities holds one more entry, the starting folder's, and
 * leave() compares against it to see whether a folder was moved. Files are written under a hidden
 * temporary name and then renamed into place. Leftovers of such writes are removed when a folder
 * is listed or first written to.
 */
#include "exchange/core/foldercursor.h"

#include "base/atomicfile.h"
#include "base/systemerror.h"
#include "main/core/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumite {

namespace {

using namespace Qt::StringLiterals;

// O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
// from child processes.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISLNK(mode))
        return EntryKind::SymbolicLink;
    return EntryKind::Other;
}

EntryKind kindOfDirent(const dirent &entry)
{
    // File systems that do not report a type give DT_UNKNOWN, which becomes Other here; entries()
    // then asks fstatat instead.
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
        return EntryKind::SymbolicLink;
    default:
        return EntryKind::Other;
    }
}

// ".vellumite-<random>.tmp", the hidden name writeNewFile gives a file while it is written.
bool isOwnTemporaryName(const QString &name)
{
    // A 32-bit random number in base 16 gives one to eight lower-case hex digits, which is what
    // the pattern allows.
    static const QRegularExpression pattern(QStringLiteral("^\\.vellumite-[0-9a-f]{1,8}\\.tmp$"));
    // Most names are told apart by their first letter, without the pattern.
    return name.startsWith(u'.') && pattern.match(name).hasMatch();
}

} // namespace

bool FolderCursor::identify(int fd, Identity &identity, QString &reason)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        reason = systemErrorText(errno);
        return false;
    }
    // The device and inode pair names the folder whatever path leads to it, so leave() can compare
    // folders.
    identity = { quint64(info.st_dev), quint64(info.st_ino) };
    return true;
}

bool FolderCursor::open(const QString &path, QString &reason)
{
    // The old state is cleared first, so a failed open leaves no current folder rather than the
    // previous one.
    m_fd.reset();
    m_names.clear();
    m_identities.clear();
    // m_start only feeds path() and is set even when the open fails.
    m_start = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QByteArray encoded = QFile::encodeName(path);
    // An empty name is reported as not found without a system call.
    UniqueDescriptor fd(encoded.isEmpty() ? -1 : ::open(encoded.constData(), FolderFlags));
    if (!fd.isValid()) {
        reason = systemErrorText(encoded.isEmpty() ? ENOENT : errno);
        return false;
    }
    Identity identity;
    if (!identify(fd.get(), identity, reason))
        return false;
    m_fd = std::move(fd);
    m_identities.push_back(identity);
    return true;
}

QString decodeEntryName(QByteArrayView fileName)
{
    return fromUtf8OrWindows1252(fileName);
}

bool FolderCursor::enter(const QString &name, QString &reason)
{
    return enterFileName(QFile::encodeName(name), name, reason);
}

bool FolderCursor::enter(const FolderEntry &entry, QString &reason)
{
    return enterFileName(entry.fileName, entry.name, reason);
}

bool FolderCursor::enterFileName(const QByteArray &fileName, const QString &name, QString &reason)
{
    // O_NOFOLLOW makes openat fail with ELOOP on a symbolic link. kindOf then tells a link apart
    // from other ELOOP errors so the reason can name it.
    UniqueDescriptor fd(::openat(m_fd.get(), fileName.constData(), FolderFlags | O_NOFOLLOW));
    if (!fd.isValid()) {
        const int error = errno;
        reason = error == ELOOP && kindOf(fileName) == EntryKind::SymbolicLink ? u"It is a symbolic link."_s
                                                                               : systemErrorText(error);
        return false;
    }
    Identity identity;
    if (!identify(fd.get(), identity, reason))
        return false;
    m_fd = std::move(fd);
    m_names.push_back(name);
    m_identities.push_back(identity);
    return true;
}

bool FolderCursor::leave(QString &reason)
{
    // At the starting folder there is nothing to leave.
    if (m_names.empty()) {
        reason = systemErrorText(EINVAL);
        return false;
    }
    UniqueDescriptor fd(::openat(m_fd.get(), "..", FolderFlags));
    if (!fd.isValid()) {
        reason = systemErrorText(errno);
        return false;
    }
    Identity identity;
    if (!identify(fd.get(), identity, reason))
        return false;
    // The ".." just opened must be the folder recorded just below the top of the stack. If the
    // current folder was moved elsewhere, its ".." differs and the cursor stays where it is.
    if (identity != m_identities[m_identities.size() - 2]) {
        reason = u"It was moved while it was being worked on."_s;
        return false;
    }
    m_fd = std::move(fd);
    m_names.pop_back();
    m_identities.pop_back();
    return true;
}

bool FolderCursor::entries(std::vector<FolderEntry> &entries, QString &reason) const
{
    entries.clear();
    // A descriptor of its own: the listing moves the descriptor's position.
    UniqueDescriptor fd(::openat(m_fd.get(), ".", FolderFlags));
    DIR *folder = fd.isValid() ? ::fdopendir(fd.get()) : nullptr;
    if (!folder) {
        reason = systemErrorText(errno);
        return false;
    }
    // The listing owns the descriptor now; closedir() closes it.
    fd.release();
    for (;;) {
        // errno is reset so that the end of the listing (null with errno 0) can be told apart from
        // a read error.
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QByteArray fileName(entry->d_name);
        FolderEntry found { decodeEntryName(fileName), kindOfDirent(*entry), fileName };
        // When the type is unknown and fstatat fails, the entry stays Other.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            if (::fstatat(m_fd.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                found.kind = kindOfMode(info.st_mode);
        }
        entries.push_back(std::move(found));
    }
    const int error = errno;
    ::closedir(folder);
    if (error != 0) {
        reason = systemErrorText(error);
        entries.clear();
        return false;
    }
    // What a write of ours left when the program was killed during it goes, unless a writer holds it.
    std::erase_if(entries, [this](const FolderEntry &entry) {
        // Only leftovers that the removal reports as gone are dropped from the list; the others
        // stay listed.
        return entry.kind == EntryKind::File && isOwnTemporaryName(entry.name)
            && removeLeftoverTemporaryAt(m_fd.get(), QFile::encodeName(entry.name));
    });
    // The file system's order is no order; the same names in the same order on every run.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry &a, const FolderEntry &b) {
        // A case-insensitive order comes first, and a case-sensitive comparison breaks ties, so
        // "B" comes before "b" and the order is total.
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return true;
}

EntryKind FolderCursor::kindOf(const QString &name) const
{
    return kindOf(QFile::encodeName(name));
}

EntryKind FolderCursor::kindOf(const QByteArray &fileName) const
{
    struct stat info;
    if (::fstatat(m_fd.get(), fileName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    return kindOfMode(info.st_mode);
}

bool FolderCursor::exists(const QString &name) const
{
    return exists(QFile::encodeName(name));
}

bool FolderCursor::exists(const QByteArray &fileName) const
{
    struct stat info;
    return ::fstatat(m_fd.get(), fileName.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FolderCursor::makeFolder(const QString &name, QString &reason) const
{
    if (::mkdirat(m_fd.get(), QFile::encodeName(name).constData(), 0777) == 0)
        return true;
    reason = systemErrorText(errno);
    return false;
}

bool FolderCursor::remove(const QString &name, EntryKind kind) const
{
    return removeFileName(QFile::encodeName(name), kind);
}

bool FolderCursor::remove(const FolderEntry &entry) const
{
    return removeFileName(entry.fileName, entry.kind);
}

bool FolderCursor::removeFileName(const QByteArray &fileName, EntryKind kind) const
{
    ::unlinkat(m_fd.get(), fileName.constData(), kind == EntryKind::Folder ? AT_REMOVEDIR : 0);
    return !exists(fileName);
}

bool FolderCursor::writeNewFile(const QString &name, const QByteArray &bytes, QString &reason) const
{
    // Leftovers are cleared once per folder. m_clearedOfLeftovers remembers the last folder
    // cleared, so a folder is cleared again after another one was written to.
    if (!m_identities.empty() && m_identities.back() != m_clearedOfLeftovers) {
        removeLeftoverTemporaries();
        m_clearedOfLeftovers = m_identities.back();
    }
    // Unnamed until it is whole where the file system allows; else hidden, so that a reader passes
    // over it, and removed by a later walk should the program end before the rename.
    FolderTemporaryFile temporary;
    // A QByteArray, not the builder of one: the builder would refer to the number after it is gone.
    const auto makeName = []() -> QByteArray {
        return ".vellumite-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
    };
    if (!temporary.open(m_fd.get(), makeName, 0666)) {
        reason = systemErrorText(errno);
        return false;
    }
    // fdatasync makes the data reach the disk before the name appears, so the name never shows a
    // partial file.
    if (!writeAllToDescriptor(temporary.fd(), bytes.constData(), bytes.size())
        || ::fdatasync(temporary.fd()) != 0) {
        reason = systemErrorText(errno);
        return false;
    }
    if (temporary.publishAs(QFile::encodeName(name), false))
        return true;
    // Something appeared by that name meanwhile: it stays, and that counts as done.
    if (errno == EEXIST)
        return true;
    reason = systemErrorText(errno);
    return false;
}

void FolderCursor::removeLeftoverTemporaries() const
{
    // Names are collected first and removed only after the listing is closed, so the removals do
    // not disturb readdir. A folder that cannot be listed is skipped without a reason.
    UniqueDescriptor fd(::openat(m_fd.get(), ".", FolderFlags));
    DIR *folder = fd.isValid() ? ::fdopendir(fd.get()) : nullptr;
    if (!folder)
        return;
    fd.release();
    std::vector<QByteArray> leftovers;
    while (const dirent *entry = ::readdir(folder)) {
        if (isOwnTemporaryName(QFile::decodeName(entry->d_name)))
            leftovers.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const QByteArray &name : leftovers)
        removeLeftoverTemporaryAt(m_fd.get(), name);
}

QString FolderCursor::path(const QString &name) const
{
    // The start path plus every folder entered, with native separators; an empty name gives the
    // current folder's own path.
    QString path = m_start;
    const QChar separator = QDir::separator();
    for (const QString &folder : m_names)
        path += separator + folder;
    if (!name.isEmpty())
        path += separator + name;
    return path;
}

} // namespace vellumite
