// Any bytes as a plain text file and through the loader that picks RTF or plain text: no
// crash or leak, one paragraph per line, ASCII kept as it is, UTF-16 after its mark read
// as a hand decoder reads it, and only data holding a NUL or broken UTF-16 refused.
#include "model_checks.h"
#include "rtf/plain_text.h"
#include "rtf/rtf_reader.h"
#include "rtf/text_data.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// UTF-16 after its mark, decoded by hand: the characters, or nothing when the data is cut
// short or holds a lone surrogate.
std::optional<std::u32string> Utf16(std::string_view data) {
    const bool little = data.starts_with("\xFF\xFE");
    if ((!little && !data.starts_with("\xFE\xFF")) || data.size() % 2 != 0)
        return std::nullopt;
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(data[i]),
                   b = static_cast<unsigned char>(data[i + 1]);
        return char32_t(little ? a | b << 8 : a << 8 | b);
    };
    std::u32string text;
    for (std::size_t i = 2; i < data.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xDC00 && u <= 0xDFFF)
            return std::nullopt;
        if (u < 0xD800 || u > 0xDBFF) {
            text.push_back(u);
            continue;
        }
        if (i + 2 >= data.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF)
            return std::nullopt;
        text.push_back(0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
        i += 2;
    }
    return text;
}

// The text with CR LF, CR and LF each made one '\n'.
std::u32string Lines(std::u32string_view text) {
    std::u32string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            continue;
        lines.push_back(text[i] == U'\r' ? U'\n' : text[i]);
    }
    return lines;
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
        fuzz::Require(text.Text() == Lines(std::u32string(data.begin(), data.end())),
                      "ASCII read as it is", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const bool utf16 = data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF");

    const auto plain = ReadPlainText(data);
    if (utf16) {
        const auto model = Utf16(data);
        const bool text = model && model->find(U'\0') == std::u32string::npos;
        fuzz::Require(plain.has_value() == text, "UTF-16 is text when whole and without NUL",
                      plain.value_or(RichText{}));
        if (plain)
            fuzz::Require(plain->Text() == Lines(*model), "UTF-16 read as it is", *plain);
    } else {
        fuzz::Require(plain.has_value() == (data.find('\0') == std::string_view::npos),
                      "only data with a NUL is no plain text", plain.value_or(RichText{}));
        if (plain)
            CheckPlainText(data, *plain);
    }
    if (plain)
        fuzz::CheckRoundTrip(*plain);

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
