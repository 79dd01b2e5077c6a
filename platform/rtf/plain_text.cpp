// Plain text files: UTF-16 by its mark, UTF-8 when valid, else Windows-1251; a line a paragraph.
#include "rtf/plain_text.h"

#include "rtf/code_page.h"

#include <stdexcept>

namespace kelvo::rtf {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Nothing when the data is no text.
std::optional<std::u32string> DecodeText(std::string_view data) {
    // The marks of UTF-16, with which Windows editors save "Unicode" text; such data is
    // full of NUL bytes, so it is told apart before anything else.
    constexpr struct {
        std::string_view mark;
        const char* encoding;
    } kUtf16[] = {{"\xFF\xFE", "UTF-16LE"}, {"\xFE\xFF", "UTF-16BE"}};
    for (const auto& [mark, encoding] : kUtf16)
        if (data.starts_with(mark))
            return DecodeUnicode(data.substr(mark.size()), encoding);
    if (data.find('\0') != std::string_view::npos)
        return std::nullopt;
    const bool bom = data.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (auto text = DecodeUtf8(bom ? data.substr(kUtf8Bom.size()) : data))
        return std::move(*text);
    const auto cp1251 = CodePage::Open(1251);
    if (!cp1251)
        throw std::runtime_error("The C library cannot convert Windows-1251");
    std::u32string text;
    text.reserve(data.size());
    cp1251->Decode(data, text);
    return text;
}

} // namespace

std::optional<RichText> ReadPlainText(std::string_view data) {
    const std::optional<std::u32string> decoded = DecodeText(data);
    if (!decoded || decoded->find(U'\0') != std::u32string::npos)
        return std::nullopt;
    const std::u32string& text = *decoded;
    RichText result;
    const CharFormat plain;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\r' && text[i] != U'\n')
            continue;
        result.paragraphs.back().Append(std::u32string_view(text).substr(start, i - start), plain);
        result.paragraphs.emplace_back();
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            ++i;
        start = i + 1;
    }
    result.paragraphs.back().Append(std::u32string_view(text).substr(start), plain);
    return result;
}

} // namespace kelvo::rtf
