// What the other stations on the band send.
#include "band/other_station_texts.h"

#include "practice/qso_text.h"

#include <memory>

namespace kelvo::band {

BandModel::TextSource OtherStationTexts(std::uint64_t seed) {
    // Calls, CQs and QSY requests mostly; now and then an over of a ragchew.
    auto texts = std::make_shared<QsoGenerator>(RandomSource::PartSeed(seed, 1));
    auto chance = std::make_shared<RandomSource>(RandomSource::PartSeed(seed, 2));
    return [texts, chance](std::size_t) {
        return chance->Uniform() < 0.3 ? texts->Over() : texts->BandText();
    };
}

} // namespace kelvo::band
