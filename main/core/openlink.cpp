/*
 * Turns a bookmark's link into a detached browser launch, and into the status-bar text for either
 * outcome. openLinkWith starts nothing when the program is empty or browserArgumentsForLink
 * refuses the link. linkNotOpenedStatusText explains such a refusal by checking the program first,
 * so it assumes the link was the reason when a program is set.
 */
#include "main/core/openlink.h"

#include "platform/programlauncher.h"

namespace vellumite {

std::optional<QStringList> browserArgumentsForLink(const QString &link)
{
    if (link.isEmpty())
        return QStringList();
    if (link.startsWith(u'-'))
        return std::nullopt;
    return QStringList { link };
}

bool openLinkWith(ProgramLauncher &launcher, const QString &program, const QString &link)
{
    const std::optional<QStringList> arguments = browserArgumentsForLink(link);
    if (program.isEmpty() || !arguments)
        return false;
    launcher.startDetached(program, *arguments);
    return true;
}

QString linkNotOpenedStatusText(const QString &program, const QString &link)
{
    if (program.isEmpty())
        return QStringLiteral("The link was not opened: no browser is set to open links (see Options).");
    return QStringLiteral("The link was not opened: \"%1\" begins with \"-\", which the browser would take "
                          "for one of its options.")
        .arg(link);
}

QString openedLinkStatusText(const QString &title, const QString &link)
{
    return title + u" :::: " + link;
}

} // namespace vellumite
