// What the band sounds like: noise at a signal-to-noise ratio, fading, static, other
// stations, the receiver's filter and how the wanted station keys; with named presets.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::band {

// The bandwidth S/N figures are stated in, as radio amateurs state them.
inline constexpr double kSnrBandwidthHz = 2500;
inline constexpr int kMinSnrDb = -15, kMaxSnrDb = 30;

// QSB: Rayleigh fading of each station, slow or fast; flutter is the same much faster.
enum class Fading { Off, Slow, Fast, Flutter };
// QRN: impulses and crashes.
enum class Static { Off, Light, Heavy };
// Exact: a keyer's lengths. Human: every element and gap varied. Bug: exact dots (the bug
// makes them), varied dashes and the gaps after them.
enum class KeyingStyle { Exact, Human, Bug };

// The fading bandwidth a kind of fading has, in Hz (0 for Off).
double FadingBandwidthHz(Fading fading);

inline constexpr int kMinFilterHz = 100, kMaxFilterHz = 1000, kDefaultFilterHz = 500;
inline constexpr int kMostQrm = 3;
inline constexpr int kMostVariation = 50; // percent
inline constexpr int kMostChirpHz = 200;

struct StationKeying {
    KeyingStyle style = KeyingStyle::Exact;
    int variation = 20; // percent of each varied length, up or down (Human, Bug)
    int chirpHz = 0;    // how far the pitch slides at the start of each element; 0: none
    bool clicks = false; // hard edges

    bool operator==(const StationKeying&) const = default;
};

struct BandConditions {
    bool on = false; // Off: the clean sound, exactly as without conditions
    int snrDb = 10;  // in kSnrBandwidthHz
    Fading qsb = Fading::Off;
    int qsbDepth = 100; // percent of the power that fades: 100 is a pure Rayleigh fade
    int qrm = 0;        // other stations
    Static qrn = Static::Off;
    int filterHz = kDefaultFilterHz;
    StationKeying keying;

    bool operator==(const BandConditions&) const = default;
};

struct BandPreset {
    std::string_view name;
    BandConditions conditions;
};

// "Quiet band", "Weak signal", "Fading", "Crowded band", "Summer static".
std::span<const BandPreset> BandPresets();
// The conditions with what does not sound at its defaults: the depth of no fading, the
// variation of exact keying, and everything when they are off. Two conditions that sound
// alike are equal once normalized, and the description keeps exactly this much.
BandConditions Normalized(const BandConditions& conditions);

// The preset the conditions are, if any (what does not sound is not compared).
std::optional<std::string_view> PresetName(const BandConditions& conditions);

// The conditions in words, as the history keeps them and the window speaks them:
// "Off", or "S/N +10 dB in 2500 Hz, QSB slow 100%, QRM 2, QRN light, filter 500 Hz,
// keying human 20%, chirp 40 Hz, clicks"; what is off is left out.
std::string DescribeConditions(const BandConditions& conditions);
// The words back, normalized; nothing when they are not a description (an item unknown,
// empty or given twice, or a value out of range).
std::optional<BandConditions> ParseConditions(std::string_view text);

// "+10 dB", "-3 dB", "0 dB".
std::string SnrText(int snrDb);
// "+10 dB in 2500 Hz": the figure with the bandwidth it is stated in.
std::string SnrInBandwidth(int snrDb);

std::string_view FadingName(Fading fading);   // "off", "slow", "fast", "flutter"
std::string_view StaticName(Static qrn);      // "off", "light", "heavy"
std::string_view KeyingName(KeyingStyle style); // "exact", "human", "bug"
std::optional<Fading> ParseFading(std::string_view name);
std::optional<Static> ParseStatic(std::string_view name);

} // namespace kelvo::band
