#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QRadioButton;
class QWidget;

// Read-only boxes that are disabled by design (the meter's serial number,
// its diameter, the archive state, the hours of the month) keep the normal
// text colour: what they show is a value, not a greyed-out placeholder.
void KeepTextColourWhenDisabled(QWidget* box);

// A radio button on a coloured frame: the frame's colour behind it, the
// window's white text with a dark edge so it reads on a light colour, and
// a disabled state drawn in a darker tone of the frame, plainly different.
void PaintOnFrame(QRadioButton* radio, const QColor& frame);

// A button disabled until the user has done something first says what in
// its tool tip, until the first time it is enabled.
void HintUntilEnabled(QPushButton* button, const QString& hint);
