// The Morse in a sound file, as File > "Decode sound ..." and kelvo --decode read it.
#pragma once

#include "decoding/sound_decoder.h"
#include "transmission/sound_export.h"

#include <stdexcept>
#include <string>

namespace kelvo::decoding {

// A file that was read but held no Morse the decoder could hear.
struct NoMorseHeard : std::runtime_error {
    explicit NoMorseHeard(const std::string& path) : std::runtime_error(path + ": no Morse was heard") {}
};

// Reads the whole file (WAV, FLAC, Ogg, MP3: whatever libsndfile reads) and decodes it.
// Throws std::runtime_error "Cannot open file "PATH". reason" when it cannot be read,
// NoMorseHeard when no tone was keyed in it, and ExportCancelled once `progress` is
// cancelled.
SoundDecoding DecodeSoundFile(const std::string& path, Layout layout = Layout::Lat,
                              ExportProgress* progress = nullptr);

} // namespace kelvo::decoding
