#pragma once
// Colours by their names in the window designs.

#include <QColor>

namespace kemto::ui {

inline QColor clMaroon() { return QColor(0x80, 0x00, 0x00); }
inline QColor clBlack() { return QColor(0x00, 0x00, 0x00); }
inline QColor clWhite() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor clGray() { return QColor(0x80, 0x80, 0x80); }
inline QColor clSilver() { return QColor(0xC0, 0xC0, 0xC0); }
inline QColor clNavy() { return QColor(0x00, 0x00, 0x80); }
inline QColor clRed() { return QColor(0xFF, 0x00, 0x00); }
inline QColor clGreen() { return QColor(0x00, 0x80, 0x00); }
inline QColor clYellow() { return QColor(0xFF, 0xFF, 0x00); }
inline QColor clBlue() { return QColor(0x00, 0x00, 0xFF); }
// The window background the designs call clBtnFace.
QColor clBtnFace();

// A colour by its design name ("clMaroon" or "maroon", any case); an
// invalid QColor for an unknown name.
QColor colorByName(const char* name);

} // namespace kemto::ui
