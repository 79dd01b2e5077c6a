// A key of the learner's own heard through the sound input (an oscillator, a radio's
// sidetone): the marks the sound decoder hears become presses and releases of a keying
// session, on its clock.
#pragma once

#include "decoding/sound_decoder.h"
#include "sending/keying_session.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvo {

// The sound comes in pieces as it is captured; sample n of it was heard at
// origin + n / rate on the keying clock.
//
// The decoder learns its levels from the first seconds it hears, so it is not started on
// sound that holds no tone yet (a learner reads the text first): the last seconds wait
// until a tone stands out of them, at the pitch known or else the one found there, and
// the decoder starts a little before the tone's first block at that pitch.
//
// Each mark's edges are then found again in the sound itself, to a fraction of a
// millisecond: where the tone's level at the pitch, averaged over 2.5 ms, passes half the
// mark's, less half a shaped element's rise (as the decoder counts an element's length);
// the decoder's own edges, from a filter a dot long, stray by a millisecond or more in
// noise, which is a few percent of a dot. Each mark goes to the session as a press at its
// start and a release at its end once it is certain: the decoder holds the last mark back
// while a mark close after it could still join it, so a mark is handed on when the next one
// is heard, or when the sound since its end has been long enough that none can join it any
// more. The session's clock is moved on only as far as the sound has been heard whole
// (HeardUntil), never past a mark still sounding, so the text shows no character closed too
// early. The level and the silence of the input are measured on the way.
class SoundKeying {
public:
    // The pitch, when one is known (heard before): none is looked for.
    SoundKeying(int sampleRate, Layout layout, KeyTime origin,
                std::optional<double> pitchHz = std::nullopt);

    // The next captured samples, at any level from -1 to 1.
    void Feed(std::span<const float> samples, KeyingSession& session);
    // The sound is over (a check, the input gone): a mark under way ends where the sound
    // ends, and the marks held back are handed on.
    void Finish(KeyingSession& session);

    // The keying-clock time up to which the sound is heard whole: no mark yet to be handed
    // on starts before it. Nothing before the first mark.
    std::optional<KeyTime> HeardUntil() const;
    // The end of the sound fed so far, on the keying clock.
    KeyTime End() const;
    // Marks starting before `at` (keying clock) are not the learner's: the trainer itself
    // sounds then (an echo item, which a microphone hears too). They are dropped.
    void IgnoreUntil(KeyTime at) { ignoreUntil_ = std::max(ignoreUntil_, at); }

    // The loudest sample since the last call, in dB below full scale (-120 for none).
    double TakePeakDb();
    // No sample above kSilentLevelDb for kSilentSeconds: a muted input or a loose cable.
    bool Silent() const;
    // The pitch heard, or given; nothing while no tone has been heard.
    std::optional<double> pitchHz() const;
    // The speed the decoder hears; nothing before the first mark.
    std::optional<double> wpm() const;

    // An input with nothing on it stays below this: a microphone's or a line's own hiss is
    // louder, and a tone much louder still.
    static constexpr double kSilentLevelDb = -60;
    static constexpr double kSilentSeconds = 3;

private:
    void Listen(std::span<const float> samples);
    void Hand(const decoding::SoundMark& mark, KeyingSession& session);
    decoding::SoundMark Refined(const decoding::SoundMark& mark) const;
    void TakeMarks(KeyingSession& session);
    KeyTime At(double seconds) const;
    double Heard() const;
    // How long the decoder's filter may be now, in seconds: the longest dot it can use.
    double FilterSeconds() const;

    int rate_;
    Layout layout_;
    KeyTime origin_;
    std::optional<double> pitch_;
    std::vector<float> waiting_; // the last seconds, before a tone was heard
    std::int64_t nextLook_ = 0;  // when to look for a tone again (samples fed)
    std::optional<decoding::SoundDecoder> decoder_;
    std::int64_t decoderFrom_ = 0; // the sample the decoder's first is
    std::int64_t fed_ = 0;
    std::size_t taken_ = 0;     // the decoder's marks handed on
    double handedEnd_ = -1;     // the end of the last mark handed on, in seconds
    double refinedEnd_ = -1;    // the same, as refined
    std::vector<float> recent_; // a ring of the last kRecentSeconds of sound
    static constexpr double kRecentSeconds = 10;
    double longestDot_ = 0;            // the longest dot the decoder has heard
    std::optional<double> heardUntil_; // in the decoder's seconds
    float peak_ = 0;
    std::int64_t quietSince_ = 0; // the sample after the last one above the silent level
    KeyTime ignoreUntil_{KeyTime::min()};
    bool finished_ = false;
};

// Where a tone of the pitch first stands out of the sound: the first block of 10 ms whose
// level at the pitch is five times the median block's and above the silent level; its
// first sample. Nothing when none does.
std::optional<std::size_t> ToneOnset(std::span<const float> samples, int sampleRate,
                                     double pitchHz);

} // namespace kelvo
