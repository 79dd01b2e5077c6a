// The decoder of Morse in sound: a tone keyed on and off, heard in noise, to characters.
#pragma once

#include "code/code_book.h"
#include "sending/morse_decoder.h"

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::decoding {

// A mark heard: when the tone came on and went off, in seconds from the first sample.
struct SoundMark {
    double start = 0;
    double end = 0;
};

struct SoundDecoderSettings {
    int sampleRate = 48000; // 8000 to 192000
    Layout layout = Layout::Lat;
    std::optional<double> pitchHz; // none: found in the first kPitchSeconds
    std::optional<double> dotSeconds; // a first guess of the dot; none: kGuessDotSeconds
};

// Hears Morse in mono sound fed in pieces, as it comes (live) or all at once (a file).
//
// The pitch is the strongest tone of 300-1200 Hz in the first seconds (see FindPitch),
// unless the caller fixes it. The sound is mixed down to 0 Hz at the pitch and averaged
// down to about 4000 samples a second (each average's nulls fall on the folded noise).
// A moving sum over one dot, of the complex samples, is the filter matched to an element:
// the tone adds up in it while noise does not. Its magnitude is compared with a threshold
// half-way between the tracked level of marks and that of the noise, with a little
// hysteresis. An edge is where the magnitude passes the half-way level (between two
// samples, by interpolation), less half the sum's length, which is exactly where a mark's
// edge falls for a mark of at least half a dot; widened by half the rise of a shaped
// element, whose half-way point lies that far inside it. Marks and gaps much shorter than
// the sum are noise and are dropped or bridged. The marks go to the keying decoder
// (MorseDecoder), which learns the speed; the sum's length follows the dot it hears.
class SoundDecoder {
public:
    explicit SoundDecoder(const SoundDecoderSettings& settings);

    // The next samples, at any level.
    void Feed(std::span<const float> samples);
    // The sound is over: a mark still sounding ends, and the last character closes.
    void Finish();

    std::vector<DecodedCharacter> Characters() const { return decoder_.Characters(); }
    std::u32string Text() const { return decoder_.Text(); }
    // The pitch found or fixed; nothing while it is not known (or no tone was heard).
    std::optional<double> pitchHz() const { return pitch_; }
    // The speed the keying decoder hears now; nothing before the first mark.
    std::optional<double> wpm() const;
    // The dot the keying decoder hears now, in seconds.
    std::optional<double> dotSeconds() const;
    // The marks heard, in time order (those handed on so far).
    const std::vector<SoundMark>& marks() const { return marks_; }
    // The last mark heard, held back while a mark soon after it could still join it, and
    // whether a mark sounds now: a live listener hands the held mark on once no later
    // mark can join it, and keeps its clock behind a mark that sounds.
    const std::optional<SoundMark>& heldMark() const { return held_; }
    bool sounding() const { return down_; }
    const MorseDecoder& decoder() const { return decoder_; }

    static constexpr double kPitchSeconds = 3;
    static constexpr double kGuessDotSeconds = 0.040; // 30 WPM: short enough for 35
    static constexpr double kWorkingRate = 4000;
    // Shaped keying rises and falls over about 5 ms inside the element's length.
    static constexpr double kRiseSeconds = 0.005;

private:
    void Start(std::span<const float> samples);
    void Mix(std::span<const float> samples);
    void Detect(std::complex<float> sample);
    void Step(double y);
    void SetLevels();
    void MarkHeard(double start, double end);
    void Hand(const SoundMark& mark);
    void SetFilter(std::size_t length);
    void Advance();
    double SecondsAt(double index) const;

    SoundDecoderSettings settings_;
    MorseDecoder decoder_;
    std::optional<double> pitch_;
    bool started_ = false;
    bool finished_ = false;
    std::vector<float> waiting_; // before the pitch is known

    // Mixing and averaging down.
    std::complex<double> phasor_{1, 0}, turn_{1, 0};
    std::complex<float> acc_{};
    int accCount_ = 0;
    int factor_ = 1; // input samples per working sample

    // The matched filter over the working samples.
    std::vector<std::complex<float>> history_; // a ring of the last kLongestDot
    std::size_t filter_ = 1;                   // its length in working samples
    std::optional<std::size_t> nextFilter_;    // the length it takes before the next sample
    std::complex<double> sum_{};
    std::int64_t index_ = 0; // working samples so far
    int sinceRecompute_ = 0;

    // Levels and the key.
    std::vector<double> magnitudes_; // a ring of the last magnitudes, as long as history_
    std::vector<double> early_; // magnitudes before the levels are known
    bool levelsKnown_ = false;
    double noise_ = 0, mark_ = 0;
    double previous_ = 0;
    bool down_ = false;
    double riseAt_ = 0, fallAt_ = 0; // the last passes of the half-way level
    std::vector<double> heard_; // the magnitudes of the mark sounding
    std::int64_t upSince_ = 0;

    std::optional<SoundMark> held_; // the last mark, kept until the gap after it is known
    std::vector<SoundMark> marks_;
    int marksSinceFilter_ = 0;
    KeyTime advanced_{0};
};

// A whole recording decoded in passes: the first finds the pitch (unless given) and the
// speed, the second decodes with the filter matched to that speed from the start; then
// the whole is read again as one sequence (ReadAsSequence), which hears far deeper into
// noise. The threshold reading stands where that cannot run.
struct SoundDecoding {
    std::vector<DecodedCharacter> characters;
    std::u32string text;
    std::optional<double> pitchHz;
    std::optional<double> wpm;
    std::vector<SoundMark> marks;
};
SoundDecoding DecodeSound(std::span<const float> samples, int sampleRate,
                          Layout layout = Layout::Lat, std::optional<double> pitchHz = {});

} // namespace kelvo::decoding
