// What the trainer's command line reads before Qt starts, and the text it exports.
#include "transmission/command_arguments.h"

#include <cstring>

namespace kelvo::cli {

namespace {

const char* const kConsoleOptions[] = {
    "--export", "--decode", "-h",    "--help", "--help-all", "-v",    "--version", "--dot",  "--wpm",
    "--tone",   "--rate", "--snr", "--qsb",      "--qrm", "--qrn",     "--filter", "--seed"};

} // namespace

bool WantsConsole(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : kConsoleOptions) {
            const std::size_t n = std::strlen(option);
            // "--dot=60" as well as "--dot 60"
            if (std::strncmp(argv[i], option, n) == 0 && (argv[i][n] == '\0' || argv[i][n] == '='))
                return true;
        }
    return false;
}

std::u32string WalkedText(const rtf::RichText& text) {
    std::u32string walked;
    for (const rtf::Paragraph& paragraph : text.paragraphs) {
        for (const rtf::Run& run : paragraph.runs)
            for (char32_t c : run.text) {
                // What ends a line in the editor: a line break inside the paragraph, and
                // what the editor takes for a new paragraph.
                if (c == U'\u2028' || c == U'\u2029' || c == U'\r' || c == U'\n')
                    walked += U"\r\n";
                else
                    walked += c;
            }
        walked += U"\r\n";
    }
    return walked;
}

} // namespace kelvo::cli
