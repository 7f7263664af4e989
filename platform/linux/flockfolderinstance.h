#pragma once

#include "base/uniquedescriptor.h"
#include "platform/folderinstance.h"

#include <QString>

namespace vellumite {

class ShowRequestServer;

// Holds the program folder with flock on the folder itself: every start, whoever its user and whatever
// the modes of the folder and its files, opens the one folder and so contends on the one lock (a lock
// file that one user makes could be one that another user cannot open). While it is held, a lock file
// stands in the folder as its visible sign (readable by everyone, writable by whoever may write the
// folder; removed again at the end of the run); a read-only medium has none. Only a file system that
// refuses locks on folders (some network file systems) has the lock file locked instead. Later starts
// ask the holder through a socket in the abstract namespace named after the application and the
// folder's identity, so that neither the user's runtime folder nor the path by which the folder was
// reached matters.
class FlockFolderInstance final : public FolderInstance
{
    Q_OBJECT

public:
    // `folderFd`: an open descriptor of the program folder (opened anew here, so that the lock is this
    // object's own); `lockFileName`: the lock file's name in it.
    FlockFolderInstance(const QString &applicationTitle, int folderFd, const QString &lockFileName,
                        QObject *parent = nullptr);
    ~FlockFolderInstance() override;

    Claim claim() override;
    Answer askHolderToShow() override;
    bool startListening() override;
    QString notice() const override { return m_notice; }

    // The name the holder listens on; empty when the folder could not be identified.
    const QString &serverName() const { return m_serverName; }

private:
    Claim claimLockFile();
    // Opens the lock file without waiting, making it when it is missing: invalid when it cannot be opened,
    // also when anything but a regular file stands under its name (m_notice then says so).
    UniqueDescriptor openLockFile(bool forWriting);
    void release();

    UniqueDescriptor m_folderFd;
    QString m_lockFileName;
    QString m_serverName;
    QString m_notice;
    bool m_holdsFolder = false;
    // Only where the folder itself cannot be locked.
    bool m_holdsLockFile = false;
    // The lock file while it stands as the sign of the held folder, or while its lock is held.
    UniqueDescriptor m_lockFileFd;
    ShowRequestServer *m_server = nullptr;
};

} // namespace vellumite
