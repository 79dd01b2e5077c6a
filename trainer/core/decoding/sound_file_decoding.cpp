// The Morse in a sound file.
#include "decoding/sound_file_decoding.h"

#include "audio/sound_file_source.h"
#include "decoding/decimator.h"

namespace kelvo::decoding {

namespace {
// Above the decoder's highest pitch, 1200 Hz, with room for its filters.
constexpr int kDecodingRate = 8000;
} // namespace

SoundDecoding DecodeSoundFile(const std::string& path, Layout layout, ExportProgress* progress) {
    audio::SoundFileReader reader(path);
    Decimator decimator(reader.sampleRate(), kDecodingRate);
    std::vector<float> samples;
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
        if (progress && progress->cancelled)
            throw ExportCancelled();
        decimator.Feed(block, samples);
    }
    SoundDecoding decoded = DecodeSound(samples, decimator.outputRate(), layout);
    if (progress && progress->cancelled)
        throw ExportCancelled();
    if (!decoded.pitchHz || decoded.marks.empty())
        throw NoMorseHeard(path);
    return decoded;
}

} // namespace kelvo::decoding
