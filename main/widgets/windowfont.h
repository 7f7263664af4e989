#pragma once

#include <QFont>

namespace vellumite {

// The font of every window and of the tree: Tahoma 8 pt, fixed at 11 pixels so the designed layouts
// keep their sizes whatever the screen's resolution.
QFont windowFont();

// The window font for the captions the design makes bold. Where the window font's bold face draws no
// heavier than its regular one (Wine's Tahoma Bold does so at 11 pixels), the system's own sans-serif
// in bold stands in, at the same size, so that bold still shows.
QFont boldWindowFont();

// Whether `bold` puts visibly more ink on the screen than `regular` for the same text.
bool drawsHeavier(const QFont &bold, const QFont &regular);

// Where the system has no Tahoma, the copy that ships with Wine.
void addTahomaFont();

} // namespace vellumite
