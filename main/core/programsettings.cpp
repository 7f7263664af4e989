/*
 * Reads the window placement, column widths, open-with browser and kept bookmark-file names from
 * Settings.ini at start-up, and writes them back at exit. loadStartupSettings opens the file
 * relative to the program folder and hands it to readStartupSettings, which combines readPlacement
 * and readColumnWidths. Every value read is bounded, so later geometry sums stay in range. At
 * exit, saveExitSettings loads the existing file first, so that keys it does not write survive.
 * writeExitSettings then sets each key and collects the ones it could not write, and the file is
 * saved before any partial write is reported.
 */
#include "main/core/programsettings.h"

#include "base/atomicfile.h"
#include "base/programfolder.h"
#include "main/core/failedfilekeeper.h"
#include "platform/folderprobe.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vellumite {

QRect primaryArea(const ScreenLayout &screens)
{
    // An empty screen list gives a 1024x768 area at the origin, so the default window is still
    // centred somewhere.
    return screens.availableAreas.isEmpty() ? QRect(QPoint(0, 0), FallbackScreenSize)
                                            : screens.availableAreas.first();
}

QString settingsFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(SettingsFileName);
}

IniFile settingsFileIn(const ProgramFolder &folder)
{
    return IniFile(folder.fd(), SettingsFileName, folder.shownPathOf(SettingsFileName));
}

QRect defaultWindowBounds(const QRect &primaryArea)
{
    const QRect designed = DesignedWindowBounds;
    // The origin is that of the designed height, taken before Height is read.
    return QRect(centredCorner(primaryArea, designed.size()), QSize(designed.width(), DefaultWindowHeight));
}

WindowPlacement readPlacement(const IniFile &ini, const QRect &primaryArea)
{
    using namespace SettingsKey;
    WindowPlacement placement;
    // Show is read first. Maximized (2) returns at once with the designed bounds, and Left, Top,
    // Width and Height are never read. Minimized (1) falls through and reads the bounds like
    // Normal.
    const qint32 show = ini.readInteger(ProgramSection, Show, static_cast<qint32>(WindowShow::Normal));
    if (show == static_cast<qint32>(WindowShow::Maximized)) {
        placement.maximized = true;
        return placement;
    }
    const QRect defaults = defaultWindowBounds(primaryArea);
    // Coordinates may be negative: a stored Left of -40000 reads as -32767. Sizes are floored at
    // 0, so a negative Width reads as 0.
    const auto coordinate = [&ini](const QString &key, int defaultValue) {
        return qBound(-PlacementLimit, ini.readInteger(ProgramSection, key, defaultValue), PlacementLimit);
    };
    const auto size = [&ini](const QString &key, int defaultValue) {
        return qBound(0, ini.readInteger(ProgramSection, key, defaultValue), PlacementLimit);
    };
    // Each missing key falls back to the matching edge of the centred default, so a file with only
    // Left keeps the default top, width and height.
    const int left = coordinate(Left, defaults.left());
    const int top = coordinate(Top, defaults.top());
    const int width = size(Width, defaults.width());
    const int height = size(Height, defaults.height());
    placement.bounds = QRect(left, top, width, height);
    return placement;
}

ColumnWidths readColumnWidths(const IniFile &ini)
{
    using namespace SettingsKey;
    const ColumnWidths defaults;
    ColumnWidths widths;
    widths.description = ini.readInteger(ProgramSection, ColumnDescription, defaults.description);
    widths.link = ini.readInteger(ProgramSection, ColumnLink, defaults.link);
    widths.state = ini.readInteger(ProgramSection, ColumnState, defaults.state);
    // Clamped after reading: a stored ClState of 10 becomes 45, and a ClDescr of 9000 becomes
    // 4000.
    return clampColumnWidths(widths);
}

StartupSettings readStartupSettings(const IniFile &ini, const ScreenLayout &screens)
{
    StartupSettings settings;
    settings.placement = readPlacement(ini, primaryArea(screens));
    settings.columns = readColumnWidths(ini);
    settings.openWithBrowser
        = ini.readString(SettingsKey::BrowserSection, SettingsKey::OpenWithBrowser, QString());
    const QString kept = ini.readString(SettingsKey::ProgramSection, SettingsKey::KeptBookmarkFiles, {});
    // Empty pieces between separators are skipped, names isKeptCopyName rejects are dropped, and a
    // repeated name is kept once, in the order first seen.
    for (const QString &name : kept.split(u';', Qt::SkipEmptyParts)) {
        if (isKeptCopyName(name, BookmarkFileName) && !settings.keptBookmarkFiles.contains(name))
            settings.keptBookmarkFiles << name;
    }
    return settings;
}

StartupSettings loadStartupSettings(const FolderProbe &probe, const ProgramFolder &folder,
                                    const ScreenLayout &screens, QString *readFailure)
{
    // A folder that cannot be written gives the default-constructed settings and leaves
    // readFailure untouched, so the caller sees no read failure.
    if (!probe.isWritable(folder))
        return {};
    IniFile ini = settingsFileIn(folder);
    // An unreadable file reads as an empty one.
    if (!ini.load() && readFailure)
        *readFailure = ini.errorString();
    return readStartupSettings(ini, screens);
}

ColumnWidths clampColumnWidths(ColumnWidths widths)
{
    // Values inside the limits pass unchanged; only those outside are pulled to the nearer limit.
    widths.description = qBound(ColumnWidths::TextMinimum, widths.description, ColumnWidths::TextMaximum);
    widths.link = qBound(ColumnWidths::TextMinimum, widths.link, ColumnWidths::TextMaximum);
    widths.state = qBound(ColumnWidths::StateMinimum, widths.state, ColumnWidths::StateMaximum);
    return widths;
}

QStringList writeExitSettings(IniFile &ini, const ExitSettings &settings)
{
    using namespace SettingsKey;
    QStringList notWritten;
    // A failed write adds "[Section] Key" to the list, and the following writes still go ahead, so
    // one bad value does not stop the rest.
    const auto written = [&notWritten](bool done, const QString &section, const QString &key) {
        if (!done)
            notWritten << u'[' + section + u"] " + key;
    };
    written(ini.writeInteger(ProgramSection, Show, static_cast<qint32>(settings.show)), ProgramSection, Show);
    written(ini.writeInteger(ProgramSection, Left, settings.bounds.left()), ProgramSection, Left);
    written(ini.writeInteger(ProgramSection, Top, settings.bounds.top()), ProgramSection, Top);
    written(ini.writeInteger(ProgramSection, Width, settings.bounds.width()), ProgramSection, Width);
    written(ini.writeInteger(ProgramSection, Height, settings.bounds.height()), ProgramSection, Height);
    written(ini.writeInteger(ProgramSection, ColumnDescription, settings.columns.description), ProgramSection,
            ColumnDescription);
    written(ini.writeInteger(ProgramSection, ColumnLink, settings.columns.link), ProgramSection, ColumnLink);
    written(ini.writeInteger(ProgramSection, ColumnState, settings.columns.state), ProgramSection,
            ColumnState);
    // An empty list removes the key instead of writing an empty value, so no stale names stay in
    // the file.
    if (settings.keptBookmarkFiles.isEmpty()) {
        ini.removeKey(ProgramSection, KeptBookmarkFiles);
    } else {
        written(ini.writeString(ProgramSection, KeptBookmarkFiles, settings.keptBookmarkFiles.join(u';')),
                ProgramSection, KeptBookmarkFiles);
    }
    written(ini.writeString(BrowserSection, OpenWithBrowser, settings.openWithBrowser), BrowserSection,
            OpenWithBrowser);
    return notWritten;
}

SettingsSave saveExitSettings(const ProgramFolder &folder, const ExitSettings &settings, QString *errorString)
{
    IniFile ini = settingsFileIn(folder);
    // Loading first keeps every key this code does not write. When the file cannot be read,
    // nothing is written and Unreadable is returned.
    if (!ini.load()) {
        if (errorString)
            *errorString = ini.errorString();
        return SettingsSave::Unreadable;
    }
    const QStringList notWritten = writeExitSettings(ini, settings);
    // A failed save is reported as WriteFailed even when some keys were also skipped, so the
    // skipped keys are not named then.
    if (!ini.save()) {
        if (errorString)
            *errorString = cannotCreateFileMessage(ini.fileName(), ini.errorString());
        return SettingsSave::WriteFailed;
    }
    // Reached only after a successful save: the other keys were written, and only the listed ones
    // kept their old values.
    if (!notWritten.isEmpty()) {
        if (errorString) {
            *errorString
                = u"These settings could not be saved in \"%1\", as their values hold a line break: %2"_s.arg(
                    QDir::toNativeSeparators(ini.fileName()), notWritten.join(u", "_s));
        }
        return SettingsSave::PartlySaved;
    }
    return SettingsSave::Saved;
}

} // namespace vellumite
