#pragma once

#include <QtGlobal>

class QWidget;

namespace vellumite {

enum class AddKind : quint8;
class BookmarkModel;
class BookmarkTree;
class ProgramFolder;
class TfrAddBookmark;
struct BrowserPaths;

// What the options window needs of the main window: its widget (the options window's parent), the
// program folder that holds "Settings.ini", the browser and store paths it changes, the tree whose
// bookmarks show the open-with browser's icon, and the add dialog that a capture fills.
class OptionsHost
{
public:
    virtual ~OptionsHost() = default;

    virtual QWidget &mainWindow() = 0;
    virtual const ProgramFolder &folder() const = 0;
    virtual BrowserPaths &browserPaths() = 0;
    virtual BookmarkTree &tree() = 0;
    virtual BookmarkModel *model() const = 0;
    // True while a worker block owns the tree: nothing else may read or change it.
    virtual bool isTreeBusy() const = 0;
    // The add dialog prepared for `kind` and shown modeless; nullptr while the tree is busy.
    virtual TfrAddBookmark *AddBookmarkCategory(AddKind kind) = 0;
};

} // namespace vellumite
