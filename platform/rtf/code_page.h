// Windows code pages and UTF-8 decoded through the C library's iconv, so we keep no
// code page tables of our own.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::rtf {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

class CodePage {
public:
    // The page by its Windows number (1251, 1252, 932, 10000...); nullptr when the C
    // library does not know it.
    static std::unique_ptr<CodePage> Open(int number);

    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    int number() const { return number_; }
    bool singleByte() const { return singleByte_; }

    // Appends the characters of bytes; bytes the page does not define become U+FFFD.
    void Decode(std::string_view bytes, std::u32string& out);

    // The byte that stands for c in a single-byte page, or nothing.
    std::optional<unsigned char> Encode(char32_t c) const;

private:
    CodePage(int number, void* handle);
    void BuildTables();
    void DecodeMultiByte(std::string_view bytes, std::u32string& out);

    int number_;
    void* handle_; // iconv_t, kept out of the header
    bool singleByte_ = true;
    std::array<char32_t, 256> table_{};
    std::vector<std::pair<char32_t, unsigned char>> reverse_; // sorted by character
};

// Windows-1251, the trainer's own code page, shared for encoding.
const CodePage& Cp1251();

// The characters of data when it is valid UTF-8 (no BOM handling), else nothing.
std::optional<std::u32string> DecodeUtf8(std::string_view data);

// The same for any Unicode encoding iconv knows ("UTF-16LE", "UTF-16BE"): nothing when
// data is cut short or holds a sequence the encoding forbids, such as a lone surrogate.
std::optional<std::u32string> DecodeUnicode(std::string_view data, const char* encoding);

} // namespace kelvo::rtf
