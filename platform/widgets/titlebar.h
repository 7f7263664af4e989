#pragma once

class QMessageBox;
class QWidget;

namespace vellumite {

// The title-bar buttons of a window's design.
enum class TitleBarButtons {
    // The close button alone: the fixed dialogs and tool windows, the message boxes, the file dialogs
    // and the feedback window. Minimising a modal dialog would take its owner off the screen with it,
    // and maximising a fixed-size one means nothing.
    CloseOnly,
    // The system menu with close and maximize, no minimize: the search window.
    SystemMenuAndMaximize,
};

// Gives a window the title bar of its design, the one way every window of both programs gets it. The
// window keeps its kind (dialog or tool window) and its other hints.
//
// Window managers that follow the Motif hints take the buttons from Qt's flags. Openbox puts minimise
// and maximise on every window whatever those hints say, except on the toolbar kind of window: a window
// with the close button alone is given that kind each time before it is shown, and Openbox treats it
// as it treats a tool window (a helper of its owner, focused and stacked with it). No kind keeps
// maximise without minimise there; a window without minimise in its design comes back at once
// whenever it is minimised all the same.
void setTitleBarButtons(QWidget &window, TitleBarButtons buttons);

// A message box with the close button alone, wide enough that a window manager's title bar shows its
// caption whole rather than cut in the middle.
void prepareMessageBoxFrame(QMessageBox &box);

} // namespace vellumite
