// The fonts the windows were designed with, or the closest this desktop has.
#pragma once

#include <QFont>

class QLabel;
class QRect;

namespace kelvo::ui {

// "MS Sans Serif" and "Arial" by pixel height. Their widths decide how the captions
// fit, so the Arial-metric families come first; otherwise the system's sans-serif.
QFont DesignFont(const QString& family, int pixelHeight);

// The windows' own font: "MS Sans Serif", 11 pixels.
QFont WindowFont();

// Labels size themselves to their text from their designed top-left corner; the
// designed size stays the least, so a wider substitute font never clips the text.
void PlaceLabel(QLabel* label, const QRect& designed);

} // namespace kelvo::ui
