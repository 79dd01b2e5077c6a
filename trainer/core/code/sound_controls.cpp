// What the tempo and tone bars stand for: the tempo figure and the tone-file bands.
#include "code/sound_controls.h"

namespace kelvo {

int TempoFigure(int position) {
    struct Band {
        int upTo, figure;
    };
    constexpr Band kBands[] = {{30, 100}, {40, 90}, {50, 80}, {60, 70},
                               {70, 65},  {80, 60}, {90, 50}, {100, 40}};
    for (const Band& b : kBands)
        if (position <= b.upTo)
            return b.figure;
    return 40;
}

std::string TempoCaption(int position) {
    return "  " + std::to_string(TempoFigure(position));
}

ToneFileBand ToneFileFor(int position) {
    // Tested from the top band down; every position of the bar lies in one band.
    if (position >= 1600)
        return {"ringin1.wav", "1600"};
    if (position >= 1200)
        return {"ringin8.wav", "800"};
    if (position >= 800)
        return {"ringin4.wav", "400"};
    return {"ringin2.wav", "200"};
}

} // namespace kelvo
