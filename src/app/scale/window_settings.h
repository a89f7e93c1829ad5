#pragma once

#include <QRect>

class QWidget;

// The window's scale in per cent (the setting "window/scale"): 100, 125,
// 150 or 200; anything else stored reads as 100.
int WindowScaleSetting();
void SetWindowScaleSetting(int percent);

// The window's size and place as it was closed (the settings
// "window/geometry" and "window/maximized"), kept for the next start.
void SaveWindowPlace(const QWidget& window);
// Gives the window the size it was closed with, no smaller than its
// minimum nor larger than the screen, and its place when that place shows
// on one of today's screens; a window closed maximised opens maximised.
// Call it before the window is shown.
void RestoreWindowPlace(QWidget& window);
