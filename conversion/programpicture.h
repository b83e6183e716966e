#pragma once
// The program's picture (a drawn emblem), side x side pixels: the main
// window's corner, the splash window, and the About window's icon when the
// application has none.

#include <QPixmap>

namespace kemto::conversion {

QPixmap programPicture(int side);

} // namespace kemto::conversion
