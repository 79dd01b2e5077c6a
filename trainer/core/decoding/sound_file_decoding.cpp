// The Morse in a sound file.
#include "decoding/sound_file_decoding.h"

#include "audio/sound_file_source.h"

namespace kelvo::decoding {

SoundDecoding DecodeSoundFile(const std::string& path, Layout layout, ExportProgress* progress) {
    const audio::SoundFileSamples sound = audio::ReadSoundFile(path);
    if (progress && progress->cancelled)
        throw ExportCancelled();
    SoundDecoding decoded = DecodeSound(sound.samples, sound.sampleRate, layout);
    if (progress && progress->cancelled)
        throw ExportCancelled();
    if (!decoded.pitchHz || decoded.marks.empty())
        throw NoMorseHeard(path);
    return decoded;
}

} // namespace kelvo::decoding
