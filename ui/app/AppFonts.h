#pragma once

#include <QFont>

// The program's font at the given character height in pixels: the Japanese
// gothic face the window was designed with, or an installed Japanese
// monospace face in its place.
QFont japaneseGothicFont(int pixelSize);
