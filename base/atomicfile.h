#pragma once

#include "base/uniquedescriptor.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vellumite {

// Replaces the file at `path` by `bytes` as a whole: on any failure, part way included, the former file
// stays as it was and false is returned with the system's reason in `errorString`.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorString);

// The same for the file `name` in the open folder `directoryFd` (openat, renameat): the temporary file
// is made beside it, a link in its place is followed, and the former file's permissions are kept. The
// temporaries earlier saves of that name left behind are removed first.
[[nodiscard]] bool writeFileAtomicallyAt(int directoryFd, const QString &name, const QByteArray &bytes,
                                         QString *errorString);

// A file being written in a folder that takes its name only once it is complete. Where the file system
// allows, it has no name at all until then (O_TMPFILE), so that a process killed meanwhile leaves
// nothing behind; elsewhere it has a hidden name of the caller's making, and holds a lock on the file
// while it is open, by which removeLeftoverTemporaryAt tells a leftover from a file still in use.
class FolderTemporaryFile
{
public:
    // Makes a new hidden name for the file; called again while the name is taken.
    using NameMaker = std::function<QByteArray()>;

    // Opens the file in `directoryFd` for writing, with the permissions `mode` (less the umask); false
    // with errno set when it cannot be made.
    [[nodiscard]] bool open(int directoryFd, const NameMaker &makeName, mode_t mode);
    int fd() const { return m_fd.get(); }
    // Gives the complete file the name `target` in the folder: replacing what has that name, or, with
    // `replace` false, failing with EEXIST when the name is taken. False with errno set; the file is then
    // gone. The descriptor is closed either way.
    [[nodiscard]] bool publishAs(const QByteArray &target, bool replace);
    // Drops a file that is not to be published.
    void discard();
    ~FolderTemporaryFile() { discard(); }

private:
    bool openNamed(const NameMaker &makeName, mode_t mode);
    bool linkUnnamed(const QByteArray &name);

    int m_directoryFd = -1;
    NameMaker m_makeName;
    UniqueDescriptor m_fd;
    // Empty while the file has no name.
    QByteArray m_name;
};

// Removes `name` from the folder when it is a temporary file that its writer left behind: a regular
// file whose lock no writer holds. True when it was removed.
bool removeLeftoverTemporaryAt(int directoryFd, const QByteArray &name);

// Removes what atomic saves of the file `name` left in the folder, the program having been killed
// during one: the hidden temporaries writeFileAtomicallyAt makes for that name, and no other file.
void removeLeftoverTemporariesAt(int directoryFd, const QString &name);

// Writes all `size` bytes of `data` to the descriptor, going on after an interruption and after a
// write the disk cuts short; false with errno set (ENOSPC for a write of nothing) when it fails.
[[nodiscard]] bool writeAllToDescriptor(int fd, const char *data, qsizetype size);

// "Cannot create file "<full path>". <system text>": a file that could not be written, by name.
QString cannotCreateFileMessage(const QString &path, const QString &systemText);

} // namespace vellumite
