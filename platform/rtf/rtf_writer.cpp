// Writes the editor's content as an RTF document.
#include "rtf/rtf_writer.h"

#include "rtf/code_page.h"

#include <algorithm>

namespace kelvo::rtf {

namespace {

constexpr std::string_view kHeader = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"
                                     "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\n"
                                     "{\\*\\generator kelvo;}\\viewkind4\\uc1\\pard\\f0 ";

constexpr char kHexDigits[] = "0123456789abcdef";

// Remembers the format last written, across runs and paragraphs, so that Format emits only what
// changes.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void Format(const CharFormat& format);
    void Text(std::u32string_view text);

private:
    // The space ends the control word and is not text; without it, "\b" before the text "1" would
    // read as \b1.
    void Word(std::string_view word) { out_.append(word).push_back(' '); }
    void UnicodeUnit(int unit); // a UTF-16 unit as \uN? with N signed
    void Char(char32_t c);

    std::string& out_;
    const CodePage& cp1251_ = Cp1251();
    CharFormat current_;
};

void Writer::Format(const CharFormat& format) {
    if (format == current_)
        return;
    // RTF has no word for "the reader's own size", only \plain, which resets everything.
    if (format.halfPoints == 0 && current_.halfPoints != 0) {
        Word("\\plain");
        // Matches what \plain did, so bold, italic or underline still wanted is written again
        // below.
        current_ = CharFormat{};
    }
    if (format.bold != current_.bold)
        Word(format.bold ? "\\b" : "\\b0");
    if (format.italic != current_.italic)
        Word(format.italic ? "\\i" : "\\i0");
    if (format.underline != current_.underline)
        Word(format.underline ? "\\ul" : "\\ulnone");
    if (format.halfPoints != current_.halfPoints)
        Word("\\fs" + std::to_string(std::clamp(format.halfPoints, 1, kMaxHalfPoints)));
    current_ = format;
}

void Writer::UnicodeUnit(int unit) {
    out_ += "\\u";
    out_ += std::to_string(unit > 0x7FFF ? unit - 0x10000 : unit);
    out_ += '?';
}

void Writer::Char(char32_t c) {
    switch (c) {
    case U'\\':
    case U'{':
    case U'}':
        out_ += '\\';
        out_ += char(c);
        return;
    case U'\t':
        Word("\\tab");
        return;
    case U'\u2028':
        Word("\\line");
        return;
    case 0:
        return; // a NUL is no text
    default:
        break;
    }
    if (c >= 0x20 && c < 0x7F) {
        out_ += char(c);
        return;
    }
    if (c >= 0x20) {
        if (const auto byte = cp1251_.Encode(c)) {
            out_ += "\\'";
            // High digit first: U+0416 is byte 0xC6 in Windows-1251, giving \'c6.
            out_ += kHexDigits[*byte >> 4];
            out_ += kHexDigits[*byte & 0xF];
            return;
        }
    }
    // A lone surrogate or an out-of-range value must not reach the pair arithmetic below.
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        c = kReplacementChar;
    if (c < 0x10000) {
        UnicodeUnit(int(c));
        return;
    }
    c -= 0x10000;
    UnicodeUnit(int(0xD800 + (c >> 10)));
    UnicodeUnit(int(0xDC00 + (c & 0x3FF)));
}

void Writer::Text(std::u32string_view text) {
    for (const char32_t c : text)
        Char(c);
}

} // namespace

std::string WriteRtf(const RichText& text) {
    std::string out(kHeader);
    // One writer serves the whole document, since \par does not reset character formatting.
    Writer writer(out);
    // RTF lets \par end every paragraph, the last one too, as word processors write it.
    for (const Paragraph& paragraph : text.paragraphs) {
        for (const Run& run : paragraph.runs) {
            writer.Format(run.format);
            writer.Text(run.text);
        }
        out += "\\par\n";
    }
    // Closes the group that kHeader opened.
    out += "}\n";
    return out;
}

} // namespace kelvo::rtf
