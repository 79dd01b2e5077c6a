// The decoder of Morse in sound.
#include "decoding/sound_decoder.h"

#include "decoding/pitch_finder.h"
#include "decoding/sequence_decoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::decoding {

namespace {

// The dots the matched filter can take: 80 WPM down to about 5 WPM.
constexpr double kShortestDot = 0.015, kLongestDot = 0.25;
// The levels are first set from this much sound, then tracked.
constexpr double kLevelSeconds = 1.5;
// The hysteresis on each side of the half-way level, as a share of mark over noise.
constexpr double kHysteresis = 0.1;
// How fast the noise level follows (per working sample) and the mark level (per mark).
constexpr double kNoiseSeconds = 0.5;
constexpr double kMarkShare = 0.25;
// Only a mark this many filter lengths long reaches the full level in the sum (a dot
// shorter than the filter does not).
constexpr double kPlateau = 1.3;
// With no mark for this long the mark level sinks (a fade), but stays this far above noise.
constexpr double kMarkFadeSeconds = 3;
constexpr double kLeastMarkOverNoise = 3;
// Marks and gaps shorter than this share of the filter are noise.
constexpr double kShortest = 0.4;
// The filter follows the dot the keying decoder hears, after this many marks, when it is
// this far off.
constexpr int kMarksBeforeFollowing = 4;
constexpr double kFollowTolerance = 0.15;
// Noise magnitude is Rayleigh distributed: its mean is this many times its 10th percentile.
constexpr double kRayleighMeanOverP10 = 2.73;
// Only the first seconds of a file are searched for the pitch.
constexpr double kFilePitchSeconds = 20;
constexpr double kFirstPassDot = 0.060;

KeyTime Micros(double seconds) {
    return KeyTime{std::llround(seconds * 1e6)};
}

} // namespace

SoundDecoder::SoundDecoder(const SoundDecoderSettings& settings)
    : settings_(settings), decoder_(settings.layout), pitch_(settings.pitchHz) {
    settings_.sampleRate = std::clamp(settings_.sampleRate, 8000, 192000);
    factor_ = std::max(1, static_cast<int>(std::lround(settings_.sampleRate / kWorkingRate)));
    const double workRate = static_cast<double>(settings_.sampleRate) / factor_;
    history_.assign(static_cast<std::size_t>(std::ceil(kLongestDot * workRate)) + 2, {});
    magnitudes_.assign(history_.size(), 0.0);
    const double dot = std::clamp(settings_.dotSeconds.value_or(kGuessDotSeconds), kShortestDot, kLongestDot);
    filter_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(dot * workRate)));
}

std::optional<double> SoundDecoder::dotSeconds() const {
    if (const auto dot = decoder_.Dot())
        return static_cast<double>(dot->count()) / 1e6;
    return std::nullopt;
}

std::optional<double> SoundDecoder::wpm() const {
    if (const auto dot = decoder_.Dot())
        return WpmOf(*dot);
    return std::nullopt;
}

double SoundDecoder::SecondsAt(double index) const {
    return (index * factor_ + (factor_ - 1) / 2.0) / settings_.sampleRate;
}

void SoundDecoder::Feed(std::span<const float> samples) {
    if (finished_)
        return;
    if (started_) {
        Mix(samples);
        return;
    }
    if (pitch_) {
        started_ = true;
        Mix(samples);
        return;
    }
    waiting_.insert(waiting_.end(), samples.begin(), samples.end());
    if (waiting_.size() >= static_cast<std::size_t>(kPitchSeconds * settings_.sampleRate)) {
        pitch_ = FindPitch(waiting_, settings_.sampleRate);
        if (!pitch_) {
            // Nothing heard yet: keep listening, but the time goes on. The dropped half
            // still counts as sound, mixed at a pitch that does not matter.
            const std::size_t half = waiting_.size() / 2;
            pitch_ = 1000.0;
            started_ = true;
            Mix(std::span(waiting_.data(), half));
            started_ = false;
            pitch_.reset();
            waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(half));
            return;
        }
        started_ = true;
        std::vector<float> waiting;
        waiting.swap(waiting_);
        Mix(waiting);
    }
}

void SoundDecoder::Mix(std::span<const float> samples) {
    if (turn_ == std::complex<double>(1, 0) && pitch_)
        turn_ = std::polar(1.0, -2 * std::numbers::pi * *pitch_ / settings_.sampleRate);
    std::size_t i = 0;
    for (float x : samples) {
        const std::complex<double> z = phasor_ * static_cast<double>(x);
        acc_ += std::complex<float>(static_cast<float>(z.real()), static_cast<float>(z.imag()));
        phasor_ *= turn_;
        if ((++i & 4095) == 0)
            phasor_ /= std::abs(phasor_);
        if (++accCount_ == factor_) {
            Detect(acc_ / static_cast<float>(factor_));
            acc_ = {};
            accCount_ = 0;
        }
    }
    phasor_ /= std::abs(phasor_);
}

void SoundDecoder::Detect(std::complex<float> sample) {
    // A new length takes effect between two samples, on the history as it stands (a mark
    // is handed on while the magnitudes of the first seconds are replayed, too).
    if (nextFilter_) {
        SetFilter(*nextFilter_);
        nextFilter_.reset();
    }
    const std::size_t size = history_.size();
    const auto at = static_cast<std::size_t>(index_ % static_cast<std::int64_t>(size));
    if (index_ >= static_cast<std::int64_t>(filter_)) {
        const std::complex<float> old =
            history_[static_cast<std::size_t>((index_ - static_cast<std::int64_t>(filter_)) %
                                              static_cast<std::int64_t>(size))];
        sum_ -= std::complex<double>(old);
    }
    sum_ += std::complex<double>(sample);
    history_[at] = sample;
    const double y = std::abs(sum_) / static_cast<double>(filter_);
    if (!levelsKnown_) {
        early_.push_back(y);
        ++index_;
        if (early_.size() >= static_cast<std::size_t>(kLevelSeconds * settings_.sampleRate / factor_))
            SetLevels();
        return;
    }
    Step(y);
    ++index_;
}

void SoundDecoder::SetLevels() {
    levelsKnown_ = true;
    std::vector<double> sorted = early_;
    if (sorted.empty())
        return;
    std::sort(sorted.begin(), sorted.end());
    noise_ = kRayleighMeanOverP10 * sorted[sorted.size() / 10];
    mark_ = std::max(sorted[sorted.size() * 98 / 100], kLeastMarkOverNoise * noise_);
    // The magnitudes heard so far, through the key now that it has levels.
    const std::int64_t end = index_;
    index_ = end - static_cast<std::int64_t>(early_.size());
    std::vector<double> early;
    early.swap(early_);
    for (double y : early) {
        Step(y);
        ++index_;
    }
}

void SoundDecoder::Step(double y) {
    magnitudes_[static_cast<std::size_t>(index_ % static_cast<std::int64_t>(magnitudes_.size()))] = y;
    const double k = static_cast<double>(index_);
    const double spread = mark_ - noise_;
    const double mid = noise_ + 0.5 * spread;
    const double h = kHysteresis * spread;
    // The last passes before the key goes down, and up: noise may take the magnitude
    // back and forth across the level inside a mark.
    if (!down_ && previous_ < mid && y >= mid)
        riseAt_ = k - 1 + (mid - previous_) / (y - previous_);
    if (down_ && previous_ >= mid && y < mid)
        fallAt_ = k - 1 + (previous_ - mid) / (previous_ - y);
    previous_ = y;
    const double workRate = static_cast<double>(settings_.sampleRate) / factor_;
    const double length = static_cast<double>(filter_);
    if (!down_) {
        if (spread > 0 && y > mid + h) {
            down_ = true;
            heard_.clear();
            heard_.push_back(y);
            return;
        }
        // The magnitude a filter's length ago: its sum held neither the mark before
        // nor the one that may be rising now.
        const auto back = index_ - static_cast<std::int64_t>(filter_);
        if (static_cast<double>(back) > static_cast<double>(upSince_) + length / 2 && back >= 0) {
            const double clear = magnitudes_[static_cast<std::size_t>(back % static_cast<std::int64_t>(magnitudes_.size()))];
            noise_ += (clear - noise_) / (kNoiseSeconds * workRate);
            if (k - static_cast<double>(upSince_) > kMarkFadeSeconds * workRate)
                mark_ -= (mark_ - noise_) / (kMarkFadeSeconds * workRate);
            mark_ = std::max(mark_, kLeastMarkOverNoise * noise_);
        }
        return;
    }
    heard_.push_back(y);
    if (y >= mid - h)
        return;
    down_ = false;
    upSince_ = index_;
    if (fallAt_ - riseAt_ >= kPlateau * length) {
        // Most of a long mark is its plateau: the median is its level, which noise
        // neither raises (as it does the peak) nor lowers.
        const auto middle = heard_.begin() + static_cast<std::ptrdiff_t>(heard_.size() / 2);
        std::nth_element(heard_.begin(), middle, heard_.end());
        mark_ += kMarkShare * (*middle - mark_);
    }
    MarkHeard(SecondsAt(riseAt_ - length / 2) - kRiseSeconds / 2,
              SecondsAt(fallAt_ - length / 2) + kRiseSeconds / 2);
}

void SoundDecoder::MarkHeard(double start, double end) {
    const double shortest = kShortest * static_cast<double>(filter_) * factor_ / settings_.sampleRate;
    if (held_ && start - held_->end < shortest) {
        held_->end = std::max(held_->end, end); // a dip in a mark, not a gap
        return;
    }
    if (held_ && held_->end - held_->start >= shortest)
        Hand(*held_);
    held_ = SoundMark{std::max(start, marks_.empty() ? start : marks_.back().end), end};
    Advance();
}

void SoundDecoder::Hand(const SoundMark& mark) {
    decoder_.KeyDown(std::max(Micros(mark.start), advanced_));
    decoder_.KeyUp(Micros(mark.end));
    marks_.push_back(mark);
    const auto dot = dotSeconds();
    if (++marksSinceFilter_ < kMarksBeforeFollowing || !dot)
        return;
    const double workRate = static_cast<double>(settings_.sampleRate) / factor_;
    const double wanted = std::clamp(*dot, kShortestDot, kLongestDot) * workRate;
    if (std::abs(wanted / static_cast<double>(filter_) - 1) > kFollowTolerance) {
        marksSinceFilter_ = 0;
        nextFilter_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(wanted)));
    }
}

void SoundDecoder::SetFilter(std::size_t length) {
    const std::size_t size = history_.size();
    length = std::min(length, size - 1);
    sum_ = {};
    for (std::size_t i = 1; i <= length && static_cast<std::int64_t>(i) <= index_; ++i)
        sum_ += std::complex<double>(
            history_[static_cast<std::size_t>((index_ - static_cast<std::int64_t>(i)) %
                                              static_cast<std::int64_t>(size))]);
    // Noise adds up as the root of the length, the tone as the length.
    noise_ *= std::sqrt(static_cast<double>(filter_) / static_cast<double>(length));
    filter_ = length;
    previous_ = std::abs(sum_) / static_cast<double>(filter_);
}

void SoundDecoder::Advance() {
    // Later marks start after this: characters before it may close.
    double safe = SecondsAt(static_cast<double>(index_) - 1.5 * static_cast<double>(filter_)) -
                  kRiseSeconds;
    if (held_)
        safe = std::min(safe, held_->start);
    const KeyTime at = Micros(safe);
    if (at > advanced_) {
        advanced_ = at;
        decoder_.AdvanceTo(at);
    }
}

void SoundDecoder::Finish() {
    if (finished_)
        return;
    if (!started_ && !waiting_.empty()) {
        pitch_ = FindPitch(waiting_, settings_.sampleRate);
        if (pitch_) {
            started_ = true;
            std::vector<float> waiting;
            waiting.swap(waiting_);
            Mix(waiting);
        }
    }
    if (!levelsKnown_)
        SetLevels();
    if (down_) {
        down_ = false;
        const double length = static_cast<double>(filter_);
        MarkHeard(SecondsAt(riseAt_ - length / 2) - kRiseSeconds / 2,
                  SecondsAt(static_cast<double>(index_) - length / 2) + kRiseSeconds / 2);
    }
    const double shortest = kShortest * static_cast<double>(filter_) * factor_ / settings_.sampleRate;
    if (held_ && held_->end - held_->start >= shortest)
        Hand(*held_);
    held_.reset();
    decoder_.Finish();
    finished_ = true;
}

namespace {

// The dot of a decoding: the median of the marks taken for dots.
std::optional<double> MedianDot(const MorseDecoder& decoder) {
    std::vector<double> dots;
    for (const KeyedElement& element : decoder.Elements())
        if (element.kind == ElementKind::Dot)
            dots.push_back(static_cast<double>(element.length.count()) / 1e6);
    if (dots.empty())
        return std::nullopt;
    std::nth_element(dots.begin(), dots.begin() + static_cast<std::ptrdiff_t>(dots.size() / 2), dots.end());
    return dots[dots.size() / 2];
}

std::size_t Unknown(const SoundDecoder& decoder) {
    const std::u32string text = ScoredText(decoder.Characters());
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), U'*'));
}

SoundDecoding Result(const SoundDecoder& decoder) {
    return {decoder.Characters(), decoder.Text(), decoder.pitchHz(), decoder.wpm(), decoder.marks()};
}

// Below this ratio of dash to dot the keying decoder, which expects about 3, takes every
// mark for a dash: kelvo's own slow tempos key a dash of 150 ms after a dot of 100.
constexpr double kShortestDashRatio = 2.2;
// Marks of one kind only (all dots) split into two clusters closer than this.
constexpr double kDistinctRatio = 1.3;

// The dot and the dash of the marks: two clusters of their lengths on a log scale.
std::optional<std::pair<double, double>> DotAndDash(const std::vector<SoundMark>& marks) {
    std::vector<double> logs;
    for (const SoundMark& mark : marks)
        if (mark.end > mark.start)
            logs.push_back(std::log(mark.end - mark.start));
    if (logs.size() < 4)
        return std::nullopt;
    double dot = *std::min_element(logs.begin(), logs.end());
    double dash = *std::max_element(logs.begin(), logs.end());
    for (int round = 0; round < 10; ++round) {
        double sums[2] = {0, 0};
        int counts[2] = {0, 0};
        for (double x : logs) {
            const int side = std::abs(x - dot) <= std::abs(x - dash) ? 0 : 1;
            sums[side] += x;
            ++counts[side];
        }
        if (counts[0] == 0 || counts[1] == 0)
            return std::nullopt;
        dot = sums[0] / counts[0];
        dash = sums[1] / counts[1];
    }
    return std::pair{std::exp(dot), std::exp(dash)};
}

// The marks read again with every length stretched on a log scale so that their dash is
// three dots, as the keying decoder expects; the dot keeps its length.
void ReadStretched(SoundDecoding& decoding, Layout layout, double dot, double dash) {
    const double power = std::log(3.0) / std::log(dash / dot);
    const auto stretched = [&](double length) {
        return dot * std::pow(std::max(length, 1e-4) / dot, power);
    };
    MorseDecoder decoder(layout);
    const std::vector<SoundMark>& marks = decoding.marks;
    double at = marks.front().start;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (i > 0)
            at += stretched(marks[i].start - marks[i - 1].end);
        decoder.KeyDown(KeyTime{std::llround(at * 1e6)});
        at += stretched(marks[i].end - marks[i].start);
        decoder.KeyUp(KeyTime{std::llround(at * 1e6)});
    }
    decoder.Finish();
    decoding.characters = decoder.Characters();
    decoding.text = decoder.Text();
    decoding.wpm = WpmOf(KeyTime{std::llround(dot * 1e6)});
}

} // namespace

SoundDecoding DecodeSound(std::span<const float> samples, int sampleRate, Layout layout,
                          std::optional<double> pitchHz) {
    if (!pitchHz)
        pitchHz = FindPitch(samples.first(std::min(samples.size(),
                                                   static_cast<std::size_t>(kFilePitchSeconds * sampleRate))),
                            sampleRate);
    if (!pitchHz)
        return {};
    // The first pass tries two filters: a longer one that, in noise, hears the marks
    // rather than bits of noise, and a shorter one that still hears the dots of fast
    // keying; the one that reads fewer signs it does not know tells the speed.
    SoundDecoder slow({sampleRate, layout, pitchHz, kFirstPassDot});
    slow.Feed(samples);
    slow.Finish();
    SoundDecoder fast({sampleRate, layout, pitchHz, SoundDecoder::kGuessDotSeconds});
    fast.Feed(samples);
    fast.Finish();
    const SoundDecoder& first = Unknown(fast) < Unknown(slow) ? fast : slow;
    // The median of the dots, or with none of them (every mark taken for a dash), of the
    // shorter marks.
    std::optional<double> dot = MedianDot(first.decoder());
    if (!dot)
        if (const auto lengths = DotAndDash(first.marks()))
            dot = lengths->first;
    SoundDecoding decoding = Result(first);
    if (dot) {
        SoundDecoder second({sampleRate, layout, pitchHz, dot});
        second.Feed(samples);
        second.Finish();
        decoding = Result(second);
    }
    const auto lengths = DotAndDash(decoding.marks);
    if (dot && !decoding.marks.empty()) {
        FirstReading reading{*pitchHz, *dot, 0, decoding.marks};
        if (lengths && lengths->second / lengths->first > kDistinctRatio) {
            reading.dotSeconds = lengths->first;
            reading.dashSeconds = lengths->second;
        }
        if (auto sequence = ReadAsSequence(samples, sampleRate, layout, reading))
            return *std::move(sequence);
    }
    if (lengths && lengths->second / lengths->first < kShortestDashRatio &&
        lengths->second / lengths->first > kDistinctRatio)
        ReadStretched(decoding, layout, lengths->first, lengths->second);
    return decoding;
}

} // namespace kelvo::decoding
