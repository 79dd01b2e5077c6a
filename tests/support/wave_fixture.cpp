// Small wave files written by the tests themselves.
#include "wave_fixture.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace kelvo::test {

namespace {
// Writes uncompressed wave files field by field and computes sine samples to fill them. WriteWave
// sends its numbers through Put, which emits the lowest byte first on any host, as the format
// requires.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

void WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, WaveFormat f) {
    const std::uint32_t bytesPerFrame = f.channels * f.bits / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size()) * bytesPerFrame;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size excludes its own first 8 bytes: 36 more header bytes, then the data.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, f.channels, 2);
    Put(out, f.rate, 4);
    Put(out, f.rate * bytesPerFrame, 4);
    Put(out, bytesPerFrame, 2);
    Put(out, f.bits, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (std::int16_t s : samples)
        for (int c = 0; c < f.channels; ++c) {
            // 8-bit wave samples are unsigned with silence at 128: 0 is written as 128, -32768 as
            // 0 and 32767 as 255.
            if (f.bits == 8)
                Put(out, static_cast<std::uint32_t>((s >> 8) + 128), 1);
            else
                Put(out, static_cast<std::uint16_t>(s), 2);
        }
}

std::vector<std::int16_t> SineSamples(int freq, int ms, int rate, double level) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(ms) * rate / 1000);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::lround(
            level * std::sin(2 * std::numbers::pi * freq * static_cast<double>(i) / rate)));
    return s;
}

} // namespace kelvo::test
