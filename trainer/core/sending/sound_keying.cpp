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

// A mark is heard sounding within about one filter length of its start (the filter's sum
// passes the mark level's upper threshold at six tenths of it). So a mark that could join
// the held one (starting within 0.4 lengths of its end) sounds by 1.4 lengths after that
// end, and one that sounds by then at the latest started this long before.
constexpr double kFinalLengths = 1.6;
constexpr double kRiseLengths = 1.3;
// The decoder's filter follows the dot it hears only when it is this far off.
constexpr double kFilterTolerance = 1.15;
constexpr double kLongestFilterSeconds = 0.25;
// The sound kept while no tone is heard, how often it is searched for one, and how much
// of it before the tone's first block the decoder hears: its noise, for the levels, and
// far enough from the first mark that the decoder's start does not run into it (a
// quarter of a second made the first mark of a run start at the decoder's first sample).
constexpr double kWaitSeconds = decoding::SoundDecoder::kPitchSeconds;
constexpr double kLookSeconds = 0.25;
constexpr double kBeforeToneSeconds = 1.0;
// A tone's block stands this far above the median block (noise, in sound without a tone
// most of the time): noise alone reaches it about once in 10^7 blocks.
constexpr double kOnsetOverMedian = 5;

// The refinement of an edge: the average's length, and how far from the decoder's edge the
// sound is searched.
constexpr double kAverageSeconds = 0.0025;
constexpr double kSearchSeconds = 0.010;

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
    : rate_(sampleRate), layout_(layout), origin_(origin), pitch_(pitchHz),
      recent_(static_cast<std::size_t>(kRecentSeconds * sampleRate), 0.0f) {}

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
        const std::span<const float> part =
            samples.subspan(at, std::min(piece, samples.size() - at));
        for (std::size_t i = 0; i < part.size(); ++i)
            recent_[static_cast<std::size_t>((fed_ + static_cast<std::int64_t>(i)) %
                                             static_cast<std::int64_t>(recent_.size()))] = part[i];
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

decoding::SoundMark SoundKeying::Refined(const decoding::SoundMark& mark) const {
    const auto pitch = decoder_->pitchHz();
    const double rate = rate_;
    const auto average = std::max<std::int64_t>(1, std::llround(kAverageSeconds * rate));
    const auto search = std::llround(kSearchSeconds * rate);
    const double rise = decoding::SoundDecoder::kRiseSeconds * rate;
    // Sample numbers of all the sound fed.
    const double start = static_cast<double>(decoderFrom_) + mark.start * rate;
    const double end = static_cast<double>(decoderFrom_) + mark.end * rate;
    const std::int64_t from = std::llround(start) - search - average;
    const std::int64_t to = std::llround(end) + search + average;
    const auto kept = static_cast<std::int64_t>(recent_.size());
    if (!pitch || from < std::max<std::int64_t>(0, fed_ - kept) || to > fed_ || end - start < rise)
        return mark;
    // The level at the pitch, averaged over `average` samples centred on each sample.
    const auto n = static_cast<std::size_t>(to - from);
    std::vector<std::complex<double>> sums(n + 1);
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * *pitch / rate);
    std::complex<double> phasor = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const float x =
            recent_[static_cast<std::size_t>((from + static_cast<std::int64_t>(i)) % kept)];
        sums[i + 1] = sums[i] + phasor * static_cast<double>(x);
        phasor *= turn;
    }
    const auto half = static_cast<std::size_t>(average / 2);
    std::vector<double> level(n, 0.0);
    for (std::size_t i = half; i + (static_cast<std::size_t>(average) - half) <= n; ++i)
        level[i] = std::abs(sums[i + static_cast<std::size_t>(average) - half] - sums[i - half]);
    auto index = [&](double sample) {
        return static_cast<std::ptrdiff_t>(std::llround(sample)) - from;
    };
    // The mark's level: the median inside it, clear of its rise and fall.
    std::ptrdiff_t inFrom = index(start + rise + static_cast<double>(average));
    std::ptrdiff_t inTo = index(end - rise - static_cast<double>(average));
    if (inTo <= inFrom) {
        inFrom = index(start);
        inTo = index(end);
    }
    std::vector<double> inside(level.begin() + inFrom, level.begin() + inTo);
    if (inside.empty())
        return mark;
    std::nth_element(inside.begin(),
                     inside.begin() + static_cast<std::ptrdiff_t>(inside.size() / 2), inside.end());
    const double mid = inside[inside.size() / 2] / 2;
    // The pass of half that level nearest the decoder's half-way point of the edge.
    auto pass = [&](double near, bool rising) -> std::optional<double> {
        std::optional<double> best;
        const std::ptrdiff_t c = index(near);
        for (std::ptrdiff_t i =
                 std::max<std::ptrdiff_t>(c - search, static_cast<std::ptrdiff_t>(half) + 1);
             i <= std::min<std::ptrdiff_t>(c + search, static_cast<std::ptrdiff_t>(n) - average);
             ++i) {
            const double a = level[static_cast<std::size_t>(i - 1)],
                         b = level[static_cast<std::size_t>(i)];
            if (rising ? (a < mid && b >= mid) : (a >= mid && b < mid)) {
                const double at = static_cast<double>(i - 1) + (mid - a) / (b - a);
                if (!best || std::abs(at - static_cast<double>(c)) <
                                 std::abs(*best - static_cast<double>(c)))
                    best = at;
            }
        }
        if (best)
            return static_cast<double>(from) + *best;
        return std::nullopt;
    };
    const auto up = pass(start + rise / 2, true);
    const auto down = pass(end - rise / 2, false);
    decoding::SoundMark refined = mark;
    if (up)
        refined.start = (*up - rise / 2 - static_cast<double>(decoderFrom_)) / rate;
    if (down)
        refined.end = (*down + rise / 2 - static_cast<double>(decoderFrom_)) / rate;
    if (refined.end - refined.start < decoding::SoundDecoder::kRiseSeconds)
        return mark;
    return refined;
}

void SoundKeying::Hand(const decoding::SoundMark& mark, KeyingSession& session) {
    // A held mark handed on early comes again when the decoder lets it go.
    if (mark.start < handedEnd_)
        return;
    decoding::SoundMark refined = Refined(mark);
    refined.start = std::max(refined.start, refinedEnd_);
    refined.end = std::max(refined.end, refined.start);
    handedEnd_ = mark.end;
    if (At(refined.start) < ignoreUntil_)
        return;
    session.StraightDown(StraightInput::Sound, At(refined.start));
    session.StraightUp(StraightInput::Sound, At(refined.end));
    refinedEnd_ = refined.end;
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
    double until = Heard() - kRiseLengths * FilterSeconds();
    if (held && held->start >= handedEnd_)
        until = std::min(until, held->start);
    until -= kSearchSeconds; // a refined start may lie that much before the decoder's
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
