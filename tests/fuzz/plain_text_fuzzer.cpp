// Any bytes as a plain text file and through the loader that picks RTF or plain text: no
// crash or leak, one paragraph per line, ASCII kept as it is, and only data holding a NUL
// refused.
#include "model_checks.h"
#include "rtf/plain_text.h"
#include "rtf/rtf_reader.h"
#include "rtf/text_data.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace kelvo::rtf;

bool IsAscii(std::string_view data) {
    for (const char byte : data) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

// The characters of ASCII data with CR LF, CR and LF each made one '\n'.
std::u32string AsciiLines(std::string_view data) {
    std::u32string text;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            continue;
        text.push_back(data[i] == '\r' ? U'\n' : char32_t(data[i]));
    }
    return text;
}

std::size_t LineEnds(std::string_view data) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n')))
            ++count;
    }
    return count;
}

void CheckPlainText(std::string_view data, const RichText& text) {
    fuzz::CheckModel(text);
    // In UTF-8 and in Windows-1251 alike the bytes CR and LF are nothing but line ends.
    fuzz::Require(text.paragraphs.size() == LineEnds(data) + 1, "one paragraph per line", text);
    for (const Paragraph& paragraph : text.paragraphs) {
        fuzz::Require(paragraph.runs.size() <= 1 &&
                          (paragraph.runs.empty() || paragraph.runs[0].format == CharFormat{}),
                      "plain text has no formatting", text);
        for (const Run& run : paragraph.runs) {
            fuzz::Require(run.text.find_first_of(U"\r\n") == std::u32string::npos,
                          "no line end inside a paragraph", text);
        }
    }
    if (IsAscii(data))
        fuzz::Require(text.Text() == AsciiLines(data), "ASCII read as it is", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const bool hasNul = data.find('\0') != std::string_view::npos;

    const auto plain = ReadPlainText(data);
    fuzz::Require(plain.has_value() == !hasNul, "only data with a NUL is no plain text",
                  plain.value_or(RichText{}));
    if (plain) {
        CheckPlainText(data, *plain);
        fuzz::CheckRoundTrip(*plain);
    }

    // The loader: RTF when the RTF reader takes it, else plain text, else the one error.
    const auto rtf = ReadRtf(data);
    try {
        const RichText loaded = ReadTextData(data);
        fuzz::Require(rtf ? loaded == *rtf : plain && loaded == *plain,
                      "the loader gives the RTF reader's text, else the plain one", loaded);
    } catch (const std::runtime_error& error) {
        fuzz::Require(!rtf && !plain && std::string_view(error.what()) == "Failed to Load Stream",
                      "the loader refuses only what neither reader takes", RichText{});
    }
    return 0;
}
