#include "main/widgets/windowfont.h"

namespace vellumite {

QFont windowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

} // namespace vellumite
