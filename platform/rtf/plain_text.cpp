// Plain text files: UTF-8 when valid, else Windows-1251; every line is a paragraph.
#include "rtf/plain_text.h"

#include "rtf/code_page.h"

#include <stdexcept>

namespace kelvo::rtf {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::u32string DecodeText(std::string_view data) {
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
    if (data.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::u32string text = DecodeText(data);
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
