// What the tempo and tone bars stand for: the tempo figure and the tone-file bands.
#pragma once

#include <string>

namespace kelvo {

// The tempo bar's range; its position is DotTime in ms.
inline constexpr int kTempoMin = 30, kTempoMax = 100, kTempoSmallStep = 1, kTempoLargeStep = 10;
// The tone bar's range; in speaker mode its position is ToneFreq in Hz.
inline constexpr int kToneMin = 500, kToneMax = 1600, kToneStep = 400;

// The figure shown for a tempo position: 100 at 30, 90 up to 40, ... 40 up to 100.
int TempoFigure(int position);
// The caption of the tempo label: two blanks and the figure, as "  80".
std::string TempoCaption(int position);

// The tone file that a tone position picks in sound-card mode, and its figure.
struct ToneFileBand {
    std::string fileName; // "ringin4.wav", in the wave-file folder
    std::string figure;   // "400"
};
ToneFileBand ToneFileFor(int position);

} // namespace kelvo
