// The decoder's accuracy table: character errors on the band model's renderings of random
// text, by S/N (in 2500 Hz), speed, keying and fading; beside them those of multimon-ng's
// MORSE_CW decoder on the same renderings when it is installed. Also how much faster than
// real time a file decodes. Usage: decoder_accuracy [characters per cell, default 200]
// [S/N list, as -10,-8] [WPM list, as 20,35] [rows: all, clean (no QSB) or qsb]
#include "decoder_cases.h"

#include "decoding/sound_decoder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kelvo;
using namespace kelvo::decoding;

constexpr int kRate = 22050; // the rate multimon-ng reads raw sound at

bool HaveMultimon() {
    return std::system("command -v multimon-ng >/dev/null 2>&1") == 0;
}

// multimon-ng's reading of the sound, or nothing when it could not be run.
std::optional<std::u32string> Multimon(const std::vector<float>& samples) {
    char path[] = "/tmp/kelvo-decoder-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    {
        std::ofstream out(path, std::ios::binary);
        for (float x : samples) {
            // The band model renders at the sample scale; keep it under full scale.
            const float scaled = std::max(-32767.0f, std::min(32767.0f, x));
            const auto s = static_cast<std::int16_t>(scaled);
            out.write(reinterpret_cast<const char*>(&s), sizeof s);
        }
    }
    const std::string command = std::string("multimon-ng -q -t raw -a MORSE_CW ") + path;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::u32string text;
    if (pipe) {
        for (int c; (c = std::fgetc(pipe)) != EOF;)
            text += static_cast<char32_t>(static_cast<unsigned char>(c));
        ::pclose(pipe);
    }
    std::remove(path);
    if (!pipe)
        return std::nullopt;
    return text;
}

// "-10,-8" to its numbers; all of `all` when empty.
std::vector<int> Numbers(const char* list, std::vector<int> all) {
    if (!list || !*list)
        return all;
    std::vector<int> picked;
    for (const char* p = list; *p;) {
        char* end = nullptr;
        picked.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p)
            break;
    }
    return picked;
}

} // namespace

int main(int argc, char** argv) {
    const int characters = argc > 1 ? std::atoi(argv[1]) : 200;
    const bool multimon = HaveMultimon();
    const std::vector<int> snrs = Numbers(argc > 2 ? argv[2] : nullptr, {20, 10, 5, 0, -3, -6, -8, -10, -12});
    const std::vector<int> speeds = Numbers(argc > 3 ? argv[3] : nullptr, {10, 20, 35});
    const std::string rows = argc > 4 ? argv[4] : "all";
    std::printf("Character errors (%%), %d random letters and digits per cell, pitch 700 Hz, "
                "S/N in 2500 Hz%s\n",
                characters, multimon ? "; kelvo / multimon-ng" : "");
    std::printf("%-22s", "speed, keying, QSB");
    for (int snr : snrs)
        std::printf(" %+9d dB", snr);
    std::printf("\n");
    double soundSeconds = 0, decodeSeconds = 0;
    for (int wpm : speeds)
        for (bool human : {false, true})
            for (bool qsb : {false, true}) {
                if ((rows == "clean" && qsb) || (rows == "qsb" && !qsb))
                    continue;
                std::printf("%2d WPM %-6s %-8s", wpm, human ? "human" : "exact",
                            qsb ? "QSB" : "");
                for (int snr : snrs) {
                    test::DecoderCase c;
                    c.wpm = wpm;
                    c.human = human;
                    c.qsb = qsb;
                    c.snrDb = snr;
                    c.characters = characters;
                    c.sampleRate = kRate;
                    const test::Rendering r = test::RenderCase(c, static_cast<std::uint64_t>(snr + 100));
                    const auto begin = std::chrono::steady_clock::now();
                    const SoundDecoding d = DecodeSound(r.samples, kRate);
                    decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                    soundSeconds += static_cast<double>(r.samples.size()) / kRate;
                    const double ours = 100 * test::ErrorRate(r.text, ScoredText(d.characters));
                    if (multimon) {
                        const auto theirs = Multimon(r.samples);
                        std::printf(" %5.1f/%5.1f", ours, theirs ? 100 * test::ErrorRate(r.text, *theirs) : -1.0);
                    } else {
                        std::printf(" %11.1f", ours);
                    }
                    std::fflush(stdout);
                }
                std::printf("\n");
            }
    std::printf("Decoding speed: %.0f times real time (%.0f s of sound in %.2f s)\n",
                soundSeconds / decodeSeconds, soundSeconds, decodeSeconds);
    return 0;
}
