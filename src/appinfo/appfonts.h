#pragma once

// Fonts the window asks for by name. Debian has no "Tahoma" in fontconfig's
// folders; fonts-wine ships a compatible face, which registerTahoma() adds to
// the application's fonts when the family is missing.

#include <QByteArray>

namespace appfonts {

// Registers /usr/share/wine/fonts/tahoma.ttf and tahomabd.ttf when no font
// family "Tahoma" is known; the bold face as boldFaceToEmbolden() makes it,
// so bold texts come out bold. Safe to call more than once; needs a
// QGuiApplication (without one it does nothing and returns false). Returns
// whether "Tahoma" is available afterwards.
bool registerTahoma();

// A copy of a bold TrueType face whose outlines are not bold, marked
// semi-bold (OS/2 weight 600, no bold bits) so that asking for bold makes the
// font engine embolden it. Anything it cannot read is returned unchanged.
QByteArray boldFaceToEmbolden(QByteArray font);

} // namespace appfonts
