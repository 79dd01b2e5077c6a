// Sound to decode: random text keyed by the band model's wanted station, and the measure
// of a decoding against it.
#pragma once

#include "band/keyed_mark.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::decoding::test {

struct DecoderCase {
    double wpm = 20;
    bool human = false;         // ±20 % on every element and gap
    std::optional<int> snrDb;   // none: clean sound, without the band model
    bool qsb = false;           // slow fading
    int characters = 200;       // letters and digits, in groups of five
    int pitchHz = 700;
    int sampleRate = 22050;
};

struct Rendering {
    std::u32string text;     // the groups, separated by single spaces
    std::vector<float> samples;
    band::Keying marks;      // as heard: where the sound of each keyed mark lies
};

Rendering RenderCase(const DecoderCase& c, std::uint64_t seed);

// The fewest insertions, deletions and substitutions that turn one into the other.
std::size_t EditDistance(const std::u32string& a, const std::u32string& b);
// The text's letters and digits alone (word spaces fall where the decoder hears them).
std::u32string Characters(const std::u32string& text);
// Character errors of the decoded text against the keyed one, as a share of the keyed.
double ErrorRate(const std::u32string& keyed, const std::u32string& decoded);

} // namespace kelvo::decoding::test
