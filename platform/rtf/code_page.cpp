// Windows code pages and UTF-8 decoded through the C library's iconv.
#include "rtf/code_page.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <string>

namespace kelvo::rtf {

namespace {

// Turns bytes into UTF-32 through iconv and, for single-byte pages, characters back into bytes.
// CodePage::Open probes all 256 byte values once, so Decode is then a table lookup on a
// single-byte page and runs Convert on a multi-byte one, while Encode searches the same table
// turned round. Convert leaves bad input to its callback: page decoding puts U+FFFD and goes on,
// DecodeUnicode gives up. A page keeps one iconv descriptor for its whole life, and the state in
// it must be reset before each use.
constexpr char32_t kNoChar = 0xFFFFFFFF;
const char* const kUtf32 = "UTF-32LE";

iconv_t Handle(void* handle) {
    return static_cast<iconv_t>(handle);
}

std::string IconvName(int number) {
    switch (number) {
    case 10000:
        return "MACINTOSH";
    case 10007:
        return "MAC-CYRILLIC";
    default:
        return "CP" + std::to_string(number);
    }
}

// Put together byte by byte, so neither the host's byte order nor the buffer's alignment matters:
// 14 04 00 00 gives U+0414.
char32_t Utf32At(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return char32_t(u[0]) | char32_t(u[1]) << 8 | char32_t(u[2]) << 16 | char32_t(u[3]) << 24;
}

// Runs iconv over the whole input into UTF-32. On a byte sequence it cannot convert
// it calls onInvalid(), which says whether to go on past one byte.
template <typename OnInvalid>
void Convert(iconv_t cd, std::string_view bytes, std::u32string& out, OnInvalid onInvalid) {
    // A page's descriptor is used again and again; this call drops any state the previous run left
    // in it.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    bool flushed = false;
    while (!flushed) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result;
        if (inLeft > 0) {
            result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        } else {
            // Stateful pages may hold back a character until the end.
            result = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
            // A flush that fails for lack of room is repeated with the buffer emptied.
            flushed = result != std::size_t(-1);
        }
        // Saved at once, as push_back below may allocate and change errno.
        const int error = result == std::size_t(-1) ? errno : 0;
        // Characters converted before an error are kept, and go out before onInvalid() adds
        // anything, so the order holds.
        for (const char* p = buffer; p + 4 <= outPtr; p += 4)
            out.push_back(Utf32At(p));
        if (error == 0 || error == E2BIG)
            continue;
        if (error != EILSEQ) {
            onInvalid(); // an incomplete sequence at the end: nothing more to read
            return;
        }
        if (!onInvalid())
            return;
        ++in;
        --inLeft;
    }
}

} // namespace

std::unique_ptr<CodePage> CodePage::Open(int number) {
    const iconv_t cd = iconv_open(kUtf32, IconvName(number).c_str());
    if (cd == iconv_t(-1))
        return nullptr;
    // From here the page owns the descriptor, and its destructor closes it even if BuildTables
    // throws.
    std::unique_ptr<CodePage> page(new CodePage(number, cd));
    page->BuildTables();
    return page;
}

CodePage::CodePage(int number, void* handle) : number_(number), handle_(handle) {}

CodePage::~CodePage() {
    iconv_close(Handle(handle_));
}

// Asks iconv for every byte alone: that gives the table of a single-byte page and tells
// a multi-byte page (a lead byte alone is incomplete) apart.
void CodePage::BuildTables() {
    const iconv_t cd = Handle(handle_);
    for (int b = 0; b < 256; ++b) {
        // Without the reset a lead byte tried just before could join with this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char byte = char(b);
        char* in = &byte;
        std::size_t inLeft = 1;
        char out[16];
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        table_[b] = kNoChar;
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == std::size_t(-1)) {
            // EINVAL means more bytes are needed, so this is a lead byte; on any other error the
            // byte just stays undefined.
            if (errno == EINVAL)
                singleByte_ = false;
            continue;
        }
        // Brings out a character iconv holds back to see whether a combining mark follows; without
        // it such a byte would look undefined.
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        if (outPtr - out == 4)
            table_[b] = Utf32At(out);
    }
    for (int b = 0; b < 256; ++b) {
        if (table_[b] != kNoChar)
            reverse_.emplace_back(table_[b], static_cast<unsigned char>(b));
    }
    // Stable, so when two bytes decode to the same character the lower byte stays first and is the
    // one Encode finds.
    std::stable_sort(reverse_.begin(), reverse_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void CodePage::Decode(std::string_view bytes, std::u32string& out) {
    if (!singleByte_) {
        DecodeMultiByte(bytes, out);
        return;
    }
    for (const char byte : bytes) {
        const char32_t c = table_[static_cast<unsigned char>(byte)];
        out.push_back(c == kNoChar ? kReplacementChar : c);
    }
}

void CodePage::DecodeMultiByte(std::string_view bytes, std::u32string& out) {
    Convert(Handle(handle_), bytes, out, [&out] {
        out.push_back(kReplacementChar);
        return true;
    });
}

// Binary search in reverse_: in page 1251, U+0410 gives 0xC0.
std::optional<unsigned char> CodePage::Encode(char32_t c) const {
    if (!singleByte_)
        return std::nullopt;
    const auto it = std::lower_bound(reverse_.begin(), reverse_.end(), c,
                                     [](const auto& entry, char32_t x) { return entry.first < x; });
    if (it == reverse_.end() || it->first != c)
        return std::nullopt;
    return it->second;
}

const CodePage& Cp1251() {
    // Opened on the first call; if that throws, the next call tries again.
    static const std::unique_ptr<CodePage> page = [] {
        auto opened = CodePage::Open(1251);
        if (!opened)
            throw std::runtime_error("The C library cannot convert Windows-1251");
        return opened;
    }();
    return *page;
}

std::optional<std::u32string> DecodeUtf8(std::string_view data) {
    return DecodeUnicode(data, "UTF-8");
}

std::optional<std::u32string> DecodeUnicode(std::string_view data, const char* encoding) {
    const iconv_t cd = iconv_open(kUtf32, encoding);
    if (cd == iconv_t(-1))
        throw std::runtime_error(std::string("The C library cannot convert ") + encoding);
    std::u32string out;
    // UTF-8 and UTF-16 never give more characters than bytes, so this is room enough for either.
    out.reserve(data.size());
    bool valid = true;
    Convert(cd, data, out, [&valid] {
        valid = false;
        return false;
    });
    iconv_close(cd);
    if (!valid)
        return std::nullopt;
    return out;
}

} // namespace kelvo::rtf
