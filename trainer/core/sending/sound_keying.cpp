// A key of the learner's own heard through the sound input, turned into presses and
// releases of a keying session.
#include "sending/sound_keying.h"

#include "decoding/pitch_finder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace kelvo {

namespace {

// A mark starting this many filter lengths after the held one ends is heard sounding by
// then (its rise takes about one length), so none that could join the held mark is left.
constexpr double kFinalLengths = 2;
// The decoder's filter follows the dot it hears only when it is this far off.
constexpr double kFilterTolerance = 1.15;
constexpr double kLongestFilterSeconds = 0.25;
// The sound kept while no tone is heard, how often it is searched for one, and how much
// of it before the tone's first block the decoder hears (its noise, for the levels).
constexpr double kWaitSeconds = decoding::SoundDecoder::kPitchSeconds;
constexpr double kLookSeconds = 0.25;
constexpr double kBeforeToneSeconds = 0.25;
// A tone's block stands this far above the median block (noise, in sound without a tone
// most of the time): noise alone reaches it about once in 10^7 blocks.
constexpr double kOnsetOverMedian = 5;

double Amplitude(double db) {
    return std::pow(10.0, db / 20);
}

} // namespace

std::optional<std::size_t> ToneOnset(std::span<const float> samples, int sampleRate,
                                     double pitchHz) {
    const auto block = static_cast<std::size_t>(std::max(1, sampleRate / 100));
    const std::size_t blocks = samples.size() / block;
    if (blocks == 0)
        return std::nullopt;
    // Each block's amplitude at the pitch: one bin of a DFT, scaled to a sine's amplitude.
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * pitchHz / sampleRate);
    std::vector<double> levels(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::complex<double> sum = 0, phasor = 1;
        for (std::size_t i = b * block; i < (b + 1) * block; ++i) {
            sum += phasor * static_cast<double>(samples[i]);
            phasor *= turn;
        }
        levels[b] = 2 * std::abs(sum) / static_cast<double>(block);
    }
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(blocks / 2),
                     sorted.end());
    const double threshold =
        std::max(kOnsetOverMedian * sorted[blocks / 2], Amplitude(SoundKeying::kSilentLevelDb));
    for (std::size_t b = 0; b < blocks; ++b)
        if (levels[b] > threshold)
            return b * block;
    return std::nullopt;
}

SoundKeying::SoundKeying(int sampleRate, Layout layout, KeyTime origin,
                         std::optional<double> pitchHz)
    : rate_(sampleRate), layout_(layout), origin_(origin), pitch_(pitchHz) {}

KeyTime SoundKeying::At(double seconds) const {
    const double from = static_cast<double>(decoderFrom_) / rate_;
    return origin_ + KeyTime{std::llround((from + seconds) * 1e6)};
}

double SoundKeying::Heard() const {
    return static_cast<double>(fed_ - decoderFrom_) / rate_;
}

KeyTime SoundKeying::End() const {
    return origin_ + KeyTime{std::llround(static_cast<double>(fed_) / rate_ * 1e6)};
}

std::optional<double> SoundKeying::pitchHz() const {
    return decoder_ ? decoder_->pitchHz() : pitch_;
}

std::optional<double> SoundKeying::wpm() const {
    return decoder_ ? decoder_->wpm() : std::nullopt;
}

double SoundKeying::FilterSeconds() const {
    return std::min(kLongestFilterSeconds,
                    std::max(decoding::SoundDecoder::kGuessDotSeconds, longestDot_) *
                        kFilterTolerance);
}

void SoundKeying::Feed(std::span<const float> samples, KeyingSession& session) {
    if (finished_ || samples.empty())
        return;
    static const float silent = static_cast<float>(Amplitude(kSilentLevelDb));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float level = std::abs(samples[i]);
        peak_ = std::max(peak_, level);
        if (level > silent)
            quietSince_ = fed_ + static_cast<std::int64_t>(i) + 1;
    }
    // In pieces of 10 ms, whatever the capture's: a mark is handed on as soon after its
    // end as the sound allows, even from a piece that holds the next mark too.
    const auto piece = static_cast<std::size_t>(std::max(1, rate_ / 100));
    for (std::size_t at = 0; at < samples.size(); at += piece) {
        const std::span<const float> part = samples.subspan(at, std::min(piece, samples.size() - at));
        fed_ += static_cast<std::int64_t>(part.size());
        Listen(part);
        TakeMarks(session);
    }
}

void SoundKeying::Listen(std::span<const float> samples) {
    if (decoder_) {
        decoder_->Feed(samples);
        return;
    }
    waiting_.insert(waiting_.end(), samples.begin(), samples.end());
    const auto kept = static_cast<std::size_t>(kWaitSeconds * rate_);
    if (waiting_.size() > kept)
        waiting_.erase(waiting_.begin(),
                       waiting_.begin() + static_cast<std::ptrdiff_t>(waiting_.size() - kept));
    if (fed_ < nextLook_)
        return;
    nextLook_ = fed_ + static_cast<std::int64_t>(kLookSeconds * rate_);
    const std::optional<double> pitch = pitch_ ? pitch_ : decoding::FindPitch(waiting_, rate_);
    if (!pitch)
        return;
    const auto onset = ToneOnset(waiting_, rate_, *pitch);
    if (!onset)
        return;
    const std::size_t from =
        *onset - std::min(*onset, static_cast<std::size_t>(kBeforeToneSeconds * rate_));
    decoderFrom_ = fed_ - static_cast<std::int64_t>(waiting_.size() - from);
    decoder_.emplace(decoding::SoundDecoderSettings{rate_, layout_, pitch, std::nullopt});
    decoder_->Feed(std::span(waiting_).subspan(from));
    waiting_ = {};
}

void SoundKeying::Finish(KeyingSession& session) {
    if (finished_)
        return;
    if (decoder_) {
        decoder_->Finish();
        TakeMarks(session);
        if (handedEnd_ >= 0)
            heardUntil_ = Heard();
    }
    finished_ = true;
}

void SoundKeying::Hand(const decoding::SoundMark& mark, KeyingSession& session) {
    // A held mark handed on early comes again when the decoder lets it go.
    if (mark.start < handedEnd_)
        return;
    session.StraightDown(StraightInput::Sound, At(mark.start));
    session.StraightUp(StraightInput::Sound, At(mark.end));
    handedEnd_ = mark.end;
    if (const auto dot = decoder_->dotSeconds())
        longestDot_ = std::max(longestDot_, *dot);
}

void SoundKeying::TakeMarks(KeyingSession& session) {
    if (!decoder_)
        return;
    const std::vector<decoding::SoundMark>& marks = decoder_->marks();
    for (; taken_ < marks.size(); ++taken_)
        Hand(marks[taken_], session);
    const std::optional<decoding::SoundMark>& held = decoder_->heldMark();
    const bool sounding = decoder_->sounding();
    if (held && !sounding && Heard() - held->end > kFinalLengths * FilterSeconds())
        Hand(*held, session);
    // Behind a mark that sounds, or one held back, the clock waits: the session would
    // otherwise close the character before it.
    if (handedEnd_ < 0 || sounding)
        return;
    double until = Heard() - kFinalLengths * FilterSeconds();
    if (held && held->start >= handedEnd_)
        until = std::min(until, held->start);
    if (!heardUntil_ || until > *heardUntil_)
        heardUntil_ = until;
}

std::optional<KeyTime> SoundKeying::HeardUntil() const {
    if (!heardUntil_)
        return std::nullopt;
    return At(*heardUntil_);
}

double SoundKeying::TakePeakDb() {
    const float peak = peak_;
    peak_ = 0;
    return peak > 0 ? std::max(-120.0, 20 * std::log10(static_cast<double>(peak))) : -120.0;
}

bool SoundKeying::Silent() const {
    return static_cast<double>(fed_ - quietSince_) >= kSilentSeconds * rate_;
}

} // namespace kelvo
