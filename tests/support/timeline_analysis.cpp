// Reading a recorded timeline back as tones and silences, in samples.
#include "timeline_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelvo::test {

// Turns recorded samples into tones and silences that tests can compare as text. SplitTimeline
// cuts the recording at its runs of zeros, and Describe writes the result in the notation
// SignTimeline uses for the expected sound. The other functions measure pitch, audible extent and
// jumps between samples; positions and lengths are counted in samples.
std::string SignTimeline(std::string_view code) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        out += code[i] == '-' ? "t150" : "t50";
        out += i + 1 < code.size() ? " s50 " : " s150";
    }
    return out;
}

int Stretch::ms() const {
    return static_cast<int>(std::lround(static_cast<double>(length) * 1000 / audio::kSampleRate));
}

std::vector<Stretch> SplitTimeline(std::span<const audio::Sample> samples, std::size_t minSilence) {
    std::vector<Stretch> out;
    // Empty ranges are dropped, so a recording that opens with silence gets no tone of length
    // zero.
    auto add = [&](bool tone, std::size_t begin, std::size_t end) {
        if (end <= begin)
            return;
        if (!out.empty() && out.back().tone == tone)
            out.back().length += end - begin;
        else
            out.push_back({tone, begin, end - begin});
    };
    std::size_t i = 0, toneStart = 0;
    while (i < samples.size()) {
        if (samples[i] != 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < samples.size() && samples[j] == 0)
            ++j;
        // A wave passes through zero too, so a shorter run stays inside the tone: with minSilence
        // 48, ten zeros do not split it. Zeros that reach the end are silence however few.
        if (j - i >= minSilence || j == samples.size()) {
            add(true, toneStart, i);
            add(false, i, j);
            toneStart = j;
        }
        i = j;
    }
    // Adds a tone that lasts to the final sample; after closing zeros the range is empty and
    // dropped.
    add(true, toneStart, samples.size());
    return out;
}

std::string Describe(const std::vector<Stretch>& stretches) {
    std::string s;
    for (const Stretch& st : stretches) {
        if (!s.empty())
            s += ' ';
        s += (st.tone ? 't' : 's') + std::to_string(st.ms());
    }
    return s;
}

double MeasureFrequency(std::span<const audio::Sample> tone) {
    std::size_t first = 0, last = 0, crossings = 0;
    // Only rising crossings count, one per period.
    for (std::size_t i = 1; i < tone.size(); ++i) {
        if (tone[i - 1] < 0 && tone[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // Crossings at 10, 110 and 210 enclose two periods in 200 samples, hence the minus one.
    return static_cast<double>(crossings - 1) * audio::kSampleRate /
           static_cast<double>(last - first);
}

double LongestToneFrequency(std::span<const audio::Sample> samples) {
    Stretch longest{true, 0, 0};
    for (const Stretch& st : SplitTimeline(samples))
        if (st.tone && st.length > longest.length)
            longest = st;
    return MeasureFrequency(samples.subspan(longest.begin, longest.length));
}

Stretch HeardSpan(std::span<const audio::Sample> samples) {
    auto heard = [](audio::Sample v) { return v != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), heard);
    // base() of the reverse iterator points one past the last non-zero sample, so the difference
    // below is the length.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), heard).base();
    if (first == samples.end())
        return {true, 0, 0};
    return {true, static_cast<std::size_t>(first - samples.begin()),
            static_cast<std::size_t>(last - first)};
}

int LargestStep(std::span<const audio::Sample> samples, std::size_t begin, std::size_t end) {
    int largest = 0;
    // Starting at begin + 1 keeps both samples of a pair inside the range.
    for (std::size_t i = begin + 1; i < std::min(end, samples.size()); ++i)
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    return largest;
}

} // namespace kelvo::test
