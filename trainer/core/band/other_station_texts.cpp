// What the other stations on the band send.
#include "band/other_station_texts.h"

namespace kelvo::band {

BandModel::TextSource OtherStationTexts(std::uint64_t) {
    return [](std::size_t) { return std::u32string(U"CQ CQ CQ DE DL2XY DL2XY K"); };
}

} // namespace kelvo::band
