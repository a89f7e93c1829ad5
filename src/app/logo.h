#pragma once

#include <QPixmap>

// The program's logo: a water drop and the meter's name, drawn at run time.
QPixmap MakeLogo(int width, int height);
