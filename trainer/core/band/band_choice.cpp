// The "Band" choice of the copy practice.
#include "band/band_choice.h"

#include <algorithm>

namespace kelvo::band {

namespace {

constexpr std::string_view kOffName = "Off";
constexpr std::string_view kCustomName = "Custom";

} // namespace

std::vector<std::string_view> BandChoiceNames() {
    std::vector<std::string_view> names{kOffName};
    for (const BandPreset& preset : BandPresets())
        names.push_back(preset.name);
    names.push_back(kCustomName);
    return names;
}

int CustomChoice() {
    return static_cast<int>(BandPresets().size()) + 1;
}

int ChoiceFor(const BandConditions& details) {
    if (!details.on)
        return kChoiceOff;
    const auto presets = BandPresets();
    const BandConditions normalized = Normalized(details);
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (Normalized(presets[i].conditions) == normalized)
            return static_cast<int>(i) + 1;
    return CustomChoice();
}

BandConditions DetailsFor(int choice, const BandConditions& details) {
    const auto presets = BandPresets();
    if (choice >= 1 && choice <= static_cast<int>(presets.size())) {
        // What a preset leaves unsaid (the depth of no fading, the variation of exact
        // keying) stays as the learner set it, for when they switch it on again.
        BandConditions chosen = presets[static_cast<std::size_t>(choice - 1)].conditions;
        if (chosen.qsb == Fading::Off)
            chosen.qsbDepth = details.qsbDepth;
        if (chosen.keying.style == KeyingStyle::Exact)
            chosen.keying.variation = details.keying.variation;
        chosen.on = true;
        return chosen;
    }
    BandConditions kept = details;
    kept.on = choice != kChoiceOff;
    return kept;
}

BandConditions RunConditions(const BandConditions& details, std::optional<int> ladderSnrDb) {
    if (!ladderSnrDb)
        return details.on ? details : BandConditions{};
    BandConditions c = details;
    c.on = true;
    c.snrDb = std::clamp(*ladderSnrDb, kMinSnrDb, kMaxSnrDb);
    return c;
}

} // namespace kelvo::band
