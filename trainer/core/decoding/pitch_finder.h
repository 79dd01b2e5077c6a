// Finding the pitch of a Morse signal in a stretch of sound.
#pragma once

#include <optional>
#include <span>

namespace kelvo::decoding {

inline constexpr double kLowestPitchHz = 300, kHighestPitchHz = 1200;

// The strongest tone between kLowestPitchHz and kHighestPitchHz: the peak of the power
// spectrum averaged over the whole stretch (Welch's method, Hann windows of about 1/8 s),
// refined between bins by a parabola through the log powers around it. Nothing when the
// stretch is too short for one window or holds no peak that stands out of the rest.
std::optional<double> FindPitch(std::span<const float> samples, int sampleRate);

} // namespace kelvo::decoding
