// What the band sounds like, its presets, and the conditions in words.
#include "band/band_conditions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace kelvo::band {

namespace {

// Puts band conditions into one line of words, reads such a line back, and finds which preset a
// set of conditions is. The writer joins items with ", " and puts the S/N first; the reader splits
// at the same separator and lets each item fill in one field of a single BandConditions. Both
// directions share the S/N words and the name functions, so changing one of those words also
// changes which stored texts can still be read. Preset matching goes through Normalized, so
// settings that make no sound cannot keep a preset from being recognised.
constexpr std::string_view kOff = "Off";
constexpr std::string_view kSnrWord = "S/N ";
// The 2500 is spelled out and does not follow kSnrBandwidthHz, so the two have to change together.
constexpr std::string_view kSnrUnit = " dB in 2500 Hz";

// Filter width, keying variation, chirp and clicks keep their struct defaults. Conditions
// therefore match a preset only with a 500 Hz filter, no chirp and no clicks, and "Crowded band"
// also needs a variation of 20.
BandConditions Preset(int snr, Fading qsb, int depth, int qrm, Static qrn,
                      KeyingStyle style = KeyingStyle::Exact) {
    BandConditions c;
    c.on = true;
    c.snrDb = snr;
    c.qsb = qsb;
    c.qsbDepth = depth;
    c.qrm = qrm;
    c.qrn = qrn;
    c.keying.style = style;
    return c;
}

// Chosen by ear against the reference figures: a quiet band still has some noise; a weak
// signal sits where experienced operators start to miss characters; summer static is
// heavy but the signal stands above it.
const std::array<BandPreset, 5> kPresets{{
    {"Quiet band", Preset(20, Fading::Off, 100, 0, Static::Off)},
    {"Weak signal", Preset(-3, Fading::Off, 100, 0, Static::Off)},
    {"Fading", Preset(10, Fading::Slow, 100, 0, Static::Off)},
    {"Crowded band", Preset(12, Fading::Slow, 50, 3, Static::Off, KeyingStyle::Human)},
    {"Summer static", Preset(8, Fading::Slow, 60, 0, Static::Heavy)},
}};

template <typename T> std::optional<T> WholeNumber(std::string_view s) {
    // The plus is stripped by hand because from_chars takes only a minus; without this test "+-3"
    // would lose its plus and be read as -3.
    if (s.starts_with("+-"))
        return std::nullopt;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up, so "10x" is refused, as is a number too large for T.
    if (error != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

// "100%" -> 100, within 0..most.
std::optional<int> Percent(std::string_view s, int most) {
    if (!s.ends_with('%'))
        return std::nullopt;
    const auto value = WholeNumber<int>(s.substr(0, s.size() - 1));
    if (!value || *value < 0 || *value > most)
        return std::nullopt;
    return value;
}

std::optional<int> Hertz(std::string_view s, int least, int most) {
    if (!s.ends_with(" Hz"))
        return std::nullopt;
    // Cuts the three characters of " Hz", so "500 Hz" leaves "500"; both limits are themselves
    // allowed.
    const auto value = WholeNumber<int>(s.substr(0, s.size() - 3));
    if (!value || *value < least || *value > most)
        return std::nullopt;
    return value;
}

// The items between ", "; a trailing ", " gives an empty last item, which no parse takes.
std::vector<std::string_view> Items(std::string_view text) {
    std::vector<std::string_view> items;
    for (;;) {
        const std::size_t comma = text.find(", ");
        // With no comma left, npos makes substr take all the rest. An empty text thus gives one
        // empty item, never an empty list. The items are views into the caller's text.
        items.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return items;
        text.remove_prefix(comma + 2);
    }
}

// What an item sets: the first word, or the whole item for the S/N and "clicks".
std::string_view ItemKind(std::string_view item) {
    // The kind is what the duplicate check compares: "QSB slow 100%" and "QSB fast 50%" are both
    // "QSB", so they count as the same item given twice.
    if (item.starts_with(kSnrWord))
        return kSnrWord;
    const std::size_t blank = item.find(' ');
    return blank == std::string_view::npos ? item : item.substr(0, blank);
}

// "word rest" split at the first blank.
std::pair<std::string_view, std::string_view> Word(std::string_view item) {
    const std::size_t blank = item.find(' ');
    if (blank == std::string_view::npos)
        return {item, {}};
    return {item.substr(0, blank), item.substr(blank + 1)};
}

// Sets the field one item describes. A field is written only once the whole item has passed its
// checks, so a refused item leaves c as it was.
bool ParseItem(std::string_view item, BandConditions& c) {
    if (item.starts_with(kSnrWord)) {
        std::string_view value = item.substr(kSnrWord.size());
        if (!value.ends_with(kSnrUnit))
            return false;
        // "S/N +10 dB in 2500 Hz" has lost its first word by now; cutting the unit leaves "+10",
        // which reads as 10.
        const auto snr = WholeNumber<int>(value.substr(0, value.size() - kSnrUnit.size()));
        if (!snr || *snr < kMinSnrDb || *snr > kMaxSnrDb)
            return false;
        c.snrDb = *snr;
        return true;
    }
    const auto [word, rest] = Word(item);
    if (word == "QSB") {
        const auto [kind, depth] = Word(rest);
        const auto fading = ParseFading(kind);
        const auto percent = Percent(depth, 100);
        // "off" is a name ParseFading knows, but it is refused here: no fading is expressed by
        // leaving the item out. QRM 0, QRN off, exact keying and a chirp of 0 Hz are refused in
        // the same way.
        if (!fading || *fading == Fading::Off || !percent)
            return false;
        c.qsb = *fading;
        c.qsbDepth = *percent;
        return true;
    }
    if (word == "QRM") {
        const auto n = WholeNumber<int>(rest);
        if (!n || *n < 1 || *n > kMostQrm)
            return false;
        c.qrm = *n;
        return true;
    }
    if (word == "QRN") {
        const auto qrn = ParseStatic(rest);
        if (!qrn || *qrn == Static::Off)
            return false;
        c.qrn = *qrn;
        return true;
    }
    if (word == "filter") {
        const auto hz = Hertz(rest, kMinFilterHz, kMaxFilterHz);
        if (!hz)
            return false;
        c.filterHz = *hz;
        return true;
    }
    if (word == "keying") {
        const auto [style, variation] = Word(rest);
        // The percentage is checked before the style is stored, so a bad one cannot leave a
        // half-set keying behind.
        const auto percent = Percent(variation, kMostVariation);
        if (!percent)
            return false;
        if (style == "human")
            c.keying.style = KeyingStyle::Human;
        else if (style == "bug")
            c.keying.style = KeyingStyle::Bug;
        else
            return false;
        c.keying.variation = *percent;
        return true;
    }
    if (word == "chirp") {
        const auto hz = Hertz(rest, 1, kMostChirpHz);
        if (!hz)
            return false;
        c.keying.chirpHz = *hz;
        return true;
    }
    // Compares the whole item rather than its first word, so "clicks" followed by anything else is
    // refused.
    if (item == "clicks") {
        c.keying.clicks = true;
        return true;
    }
    return false;
}

// "+10", "-3", "0". Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about a
// literal chosen at run time added to a string.
std::string Signed(int n) {
    std::string text = n > 0 ? "+" : "";
    text += std::to_string(n);
    return text;
}

} // namespace

double FadingBandwidthHz(Fading fading) {
    switch (fading) {
    case Fading::Off:
        return 0;
    case Fading::Slow:
        return 0.15;
    case Fading::Fast:
        return 0.5;
    case Fading::Flutter:
        return 10;
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}

std::span<const BandPreset> BandPresets() {
    return kPresets;
}

BandConditions Normalized(const BandConditions& conditions) {
    // Whatever else was set, conditions that are off all become the same default value, so they
    // compare equal.
    if (!conditions.on)
        return BandConditions{};
    BandConditions c = conditions;
    const BandConditions defaults;
    // A depth of 50 with no fading goes back to 100. Chirp and clicks are left alone below, since
    // they are heard with exact keying too.
    if (c.qsb == Fading::Off)
        c.qsbDepth = defaults.qsbDepth;
    if (c.keying.style == KeyingStyle::Exact)
        c.keying.variation = defaults.keying.variation;
    return c;
}

std::optional<std::string_view> PresetName(const BandConditions& conditions) {
    const BandConditions normalized = Normalized(conditions);
    // Both sides are normalized, and the first match wins. Conditions that are off match nothing,
    // because every preset is on.
    for (const BandPreset& preset : kPresets)
        if (Normalized(preset.conditions) == normalized)
            return preset.name;
    return std::nullopt;
}

std::string SnrText(int snrDb) {
    return Signed(snrDb) + " dB";
}

std::string SnrInBandwidth(int snrDb) {
    return Signed(snrDb) + std::string(kSnrUnit);
}

// Ranges are not checked here: a qrm of 4 would be written as "QRM 4", which ParseConditions
// refuses.
std::string DescribeConditions(const BandConditions& c) {
    if (!c.on)
        return std::string(kOff);
    std::string text = std::string(kSnrWord) + SnrInBandwidth(c.snrDb);
    auto add = [&text](const std::string& item) { text += ", " + item; };
    if (c.qsb != Fading::Off)
        add("QSB " + std::string(FadingName(c.qsb)) + " " + std::to_string(c.qsbDepth) + "%");
    if (c.qrm > 0)
        add("QRM " + std::to_string(c.qrm));
    if (c.qrn != Static::Off)
        add("QRN " + std::string(StaticName(c.qrn)));
    // Written even at its default width, though a text without it still parses and gets 500 Hz.
    add("filter " + std::to_string(c.filterHz) + " Hz");
    if (c.keying.style != KeyingStyle::Exact)
        add("keying " + std::string(KeyingName(c.keying.style)) + " " +
            std::to_string(c.keying.variation) + "%");
    if (c.keying.chirpHz > 0)
        add("chirp " + std::to_string(c.keying.chirpHz) + " Hz");
    if (c.keying.clicks)
        add("clicks");
    return text;
}

std::optional<BandConditions> ParseConditions(std::string_view text) {
    if (text == kOff)
        return BandConditions{};
    const std::vector<std::string_view> items = Items(text);
    // The S/N must come first; the other items may follow in any order. This also refuses "Off"
    // with further items after it.
    if (items.empty() || !items.front().starts_with(kSnrWord))
        return std::nullopt;
    BandConditions c;
    c.on = true;
    std::vector<std::string_view> kinds;
    for (std::string_view item : items) {
        // An item given twice has no one value.
        const std::string_view kind = ItemKind(item);
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            return std::nullopt;
        kinds.push_back(kind);
        if (!ParseItem(item, c))
            return std::nullopt;
    }
    // Already normalized: without a QSB or keying item, the depth and variation were never touched
    // and still hold their defaults.
    return c;
}

std::string_view FadingName(Fading fading) {
    constexpr std::array<std::string_view, 4> kNames{"off", "slow", "fast", "flutter"};
    // The enumerator's value is the index, so the names must stay in the order of the enum, here
    // and in the two functions below.
    return kNames[static_cast<std::size_t>(fading)];
}

std::string_view StaticName(Static qrn) {
    constexpr std::array<std::string_view, 3> kNames{"off", "light", "heavy"};
    return kNames[static_cast<std::size_t>(qrn)];
}

std::string_view KeyingName(KeyingStyle style) {
    constexpr std::array<std::string_view, 3> kNames{"exact", "human", "bug"};
    return kNames[static_cast<std::size_t>(style)];
}

std::optional<Fading> ParseFading(std::string_view name) {
    // Searches by FadingName, so the spelling lives in one place; a new kind of fading must also
    // be added to this list.
    for (Fading f : {Fading::Off, Fading::Slow, Fading::Fast, Fading::Flutter})
        if (FadingName(f) == name)
            return f;
    return std::nullopt;
}

std::optional<Static> ParseStatic(std::string_view name) {
    for (Static s : {Static::Off, Static::Light, Static::Heavy})
        if (StaticName(s) == name)
            return s;
    return std::nullopt;
}

} // namespace kelvo::band
