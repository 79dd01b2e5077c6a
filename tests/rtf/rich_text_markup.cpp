// Rich text as short markup for test tables.
#include "rich_text_markup.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvo::rtf::test {

namespace {

// Flags are split at white space and may come in any order: "b s28" gives bold at 28 half-points,
// and an empty string gives the default format. An unknown flag throws, so a slip in a test table
// does not go unseen.
CharFormat ParseFormat(std::string_view flags) {
    CharFormat format;
    std::istringstream in{std::string(flags)};
    std::string flag;
    while (in >> flag) {
        if (flag == "b")
            format.bold = true;
        else if (flag == "i")
            format.italic = true;
        else if (flag == "u")
            format.underline = true;
        else if (flag.size() > 1 && flag[0] == 's')
            format.halfPoints = std::stoi(flag.substr(1));
        else
            throw std::invalid_argument("bad markup flag " + flag);
    }
    return format;
}

// The flags come out in the fixed order b, i, u, s whatever order the markup had, so strings
// compared with Dump must use it. Size 0 gets no flag.
std::string FormatFlags(const CharFormat& format) {
    std::string flags;
    const auto add = [&flags](const std::string& flag) {
        if (!flags.empty())
            flags += ' ';
        flags += flag;
    };
    if (format.bold)
        add("b");
    if (format.italic)
        add("i");
    if (format.underline)
        add("u");
    // The number is appended on its own: GCC 12 at -O3 falsely reports -Wrestrict for
    // "s" + std::string.
    if (format.halfPoints != 0) {
        // add puts in the space if one is needed, then the digits follow: "b" becomes "b s" and
        // then "b s28".
        add("s");
        flags += std::to_string(format.halfPoints);
    }
    return flags;
}

} // namespace

RichText Markup(std::string_view utf8) {
    const std::u32string text = Utf32(utf8);
    RichText result;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        if (c == U'\n') {
            result.paragraphs.emplace_back();
            ++i;
        } else if (c == U'[') {
            // For "[b|bold]" at i = 0, bar is 2 and end is 7: the flags are the 1 character from
            // 1, the text the 4 from 3, and reading goes on at 8. There is no escape, so a '['
            // outside a run starts one.
            const std::size_t bar = text.find(U'|', i);
            const std::size_t end = text.find(U']', bar);
            if (bar == std::u32string::npos || end == std::u32string::npos)
                throw std::invalid_argument("unclosed markup run");
            const CharFormat format = ParseFormat(Utf8(text.substr(i + 1, bar - i - 1)));
            result.paragraphs.back().Append(text.substr(bar + 1, end - bar - 1), format);
            i = end + 1;
        } else {
            result.paragraphs.back().Append(c, CharFormat{});
            ++i;
        }
    }
    return result;
}

// A '\n' stands between paragraphs, not after the last, so "a\n" means two paragraphs, the second
// one empty. Brackets in the text are not escaped.
std::string Dump(const RichText& text) {
    std::string out;
    for (std::size_t p = 0; p < text.paragraphs.size(); ++p) {
        if (p > 0)
            out += '\n';
        for (const Run& run : text.paragraphs[p].runs) {
            const std::string flags = FormatFlags(run.format);
            if (flags.empty())
                out += Utf8(run.text);
            else
                out += "[" + flags + "|" + Utf8(run.text) + "]";
        }
    }
    return out;
}

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // U+0416 gives 0xC0 | 0x10 and 0x80 | 0x16, the bytes D0 96.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Test input is valid UTF-8; this needs no checks.
std::u32string Utf32(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask leaves the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. D0 96 gives 0x10, then 0x10 << 6 | 0x16 = 0x416.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

std::string ReadFixture(const std::string& relativePath) {
    const std::string path = std::string(KELVO_TEST_DATA) + "/" + relativePath;
    // Binary mode keeps CR LF as two bytes on Windows, which the line end fixtures depend on.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + path);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

} // namespace kelvo::rtf::test
