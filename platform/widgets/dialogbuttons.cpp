/*
 * Turns a push button into the dialog's Enter target, or takes it out of Enter handling entirely.
 */
#include "platform/widgets/dialogbuttons.h"

#include <QPushButton>

namespace vellumite {

void makeDefaultButton(QPushButton &button)
{
    button.setAutoDefault(true);
    button.setDefault(true);
}

void makeBrowseButton(QPushButton &button)
{
    button.setDefault(false);
    button.setAutoDefault(false);
}

} // namespace vellumite
