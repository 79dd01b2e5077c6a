// What the trainer should sound for a text or a training run, worked out from the
// timing model alone: tones and silences in milliseconds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::e2e {

struct Timing {
    int dotTime = 50;
    int dashTime = 150;
    int wordGapTime = 450;
};

struct ExpectedStretch {
    bool tone;
    int ms;
};

// The stretches that sounding a text of Latin letters, digits, blanks and line breaks
// gives, in the Latin layout: each sign with its closing gap, a word gap for each blank,
// nothing for a line break. The last stretch is the silence that closes the text.
// Throws std::invalid_argument for any other character.
std::vector<ExpectedStretch> ExpectedTimeline(std::string_view text, const Timing& timing);

// "t50 s50 t150 s150", as test::Describe writes a recording.
std::string Describe(const std::vector<ExpectedStretch>& stretches);

enum class TrainingKind { Num, Lat };

// The text a training run of the kind writes when it is the first run since the
// program started: 25 groups, each followed by a blank.
std::string FirstTrainingText(TrainingKind kind);

} // namespace kelvo::e2e
