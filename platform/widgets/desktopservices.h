#pragma once

#include "platform/platformservices.h"

namespace vellumite {

// The backings of this desktop (built with the widget library, since some need the application
// object). Call it once, after the QApplication exists; `applicationTitle` names the single instance.
// The folder instance is made on its own (makeFolderInstance), before the rest.
PlatformServices makeDesktopServices(const QString &applicationTitle);
// The lock of the open program folder `programFolderFd`, held with the lock file `lockFileName` in it.
std::unique_ptr<FolderInstance> makeFolderInstance(const QString &applicationTitle, int programFolderFd,
                                                   const QString &lockFileName);

} // namespace vellumite
