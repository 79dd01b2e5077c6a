// The "Band" choice of the copy practice: off, a preset, or custom details; which of them
// a set of details is, and the conditions a run then sounds in.
#pragma once

#include "band/band_conditions.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::band {

// "Off", the presets by name, "Custom": the choices in the order they are listed.
std::vector<std::string_view> BandChoiceNames();
inline constexpr int kChoiceOff = 0;
int CustomChoice();

// The choice that shows for details: Off when they are off, else the preset they are,
// else Custom.
int ChoiceFor(const BandConditions& details);

// The details once a choice is made: a preset's (switched on); Custom switches the details
// as they stand on; Off switches them off and leaves them as they are for later.
BandConditions DetailsFor(int choice, const BandConditions& details);

// The conditions a run sounds in. A run of the S/N ladder always has conditions, the
// details as they stand (whatever the choice) at the ladder's S/N.
BandConditions RunConditions(const BandConditions& details, std::optional<int> ladderSnrDb);

} // namespace kelvo::band
