#pragma once

class QPushButton;

namespace vellumite {

// Enter in a dialog presses its default button, from every control that does not take Enter itself
// (a multi-line field makes a new line); a focused push button is pressed by Enter as by Space. Qt
// would otherwise make the first button in the focus chain the default when the dialog shows, a
// browse button as readily as any.

// The button the dialog's design presses with Enter.
void makeDefaultButton(QPushButton &button);

// A browse button ("..."): its picker opens on a click or Space, never on Enter, which goes on to the
// dialog's default button.
void makeBrowseButton(QPushButton &button);

} // namespace vellumite
