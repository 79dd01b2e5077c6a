// Writes the four tone files the trainer plays in sound-card mode: steady sine tones
// of 200, 400, 800 and 1600 Hz, 16-bit mono, with a short fade in and out.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 4;
constexpr int kFadeSamples = kRate / 100; // 10 ms
constexpr double kLevel = 16000.0;

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteTone(const std::string& path, int freq) {
    const int n = kRate * kSeconds;
    std::vector<std::int16_t> samples(n);
    for (int i = 0; i < n; ++i) {
        const int edge = std::min(i, n - 1 - i);
        const double fade = edge >= kFadeSamples
                                ? 1.0
                                : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / kFadeSamples);
        samples[i] = static_cast<std::int16_t>(
            std::lround(kLevel * fade * std::sin(2.0 * std::numbers::pi * freq * i / kRate)));
    }
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = n * 2;
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);        // fmt chunk size
    Put(out, 1, 2);         // PCM
    Put(out, 1, 2);         // mono
    Put(out, kRate, 4);     // sample rate
    Put(out, kRate * 2, 4); // byte rate
    Put(out, 2, 2);         // block align
    Put(out, 16, 2);        // bits per sample
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (std::int16_t s : samples)
        Put(out, static_cast<std::uint16_t>(s), 2);
    // The last bytes reach the disk only here: a full disk shows at the close.
    out.close();
    return !out.fail();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const struct {
        const char* name;
        int freq;
    } tones[] = {
        {"ringin2.wav", 200}, {"ringin4.wav", 400}, {"ringin8.wav", 800}, {"ringin1.wav", 1600}};
    for (const auto& t : tones) {
        const std::string path = folder + "/" + t.name;
        if (!WriteTone(path, t.freq)) {
            std::fprintf(stderr, "make_tones: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
