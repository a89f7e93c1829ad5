#pragma once

#include <QPixmap>

// The program's logo: a water drop and the meter's name, drawn at run time,
// `width` × `height` in the window's pixels, for a screen of that pixel ratio.
QPixmap MakeLogo(int width, int height, qreal devicePixelRatio = 1);
