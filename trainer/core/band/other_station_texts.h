// What the other stations on the band send: calls and QSO lines, drawn from a seed.
#pragma once

#include "band/band_model.h"

#include <cstdint>

namespace kelvo::band {

BandModel::TextSource OtherStationTexts(std::uint64_t seed);

} // namespace kelvo::band
