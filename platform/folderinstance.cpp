/*
 * Settles a folder claim by alternating a non-blocking claim with a request that the holder show
 * its window. Busy followed by NoAnswer retries every 50 ms until the deadline. Every other result
 * ends the loop at once.
 */
#include "platform/folderinstance.h"

#include <QThread>

namespace vellumite {

FolderClaim claimProgramFolder(FolderInstance &folder, QDeadlineTimer deadline)
{
    for (;;) {
        switch (folder.claim()) {
        case FolderInstance::Claim::Taken:
            return FolderClaim::Taken;
        case FolderInstance::Claim::Unavailable:
            return FolderClaim::Unavailable;
        case FolderInstance::Claim::Refused:
            return FolderClaim::Refused;
        case FolderInstance::Claim::Busy:
            break;
        }
        switch (folder.askHolderToShow()) {
        case FolderInstance::Answer::Shown:
            return FolderClaim::HandedOver;
        case FolderInstance::Answer::OtherUser:
            return FolderClaim::HeldByAnotherUser;
        case FolderInstance::Answer::NoAnswer:
            break;
        }
        // The deadline is checked only after one claim and one request, so an already expired
        // deadline still tries once before returning StillBusy.
        if (deadline.hasExpired())
            return FolderClaim::StillBusy;
        QThread::msleep(50);
    }
}

} // namespace vellumite
