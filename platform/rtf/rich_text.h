// The editor's content as plain data: paragraphs of runs of equally formatted text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::rtf {

struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Font size in half-points (24 is 12 pt); 0 leaves the editor's own size.
    int halfPoints = 0;

    bool operator==(const CharFormat&) const = default;
};

// Font sizes beyond this are clamped: it is the largest size word processors offer.
inline constexpr int kMaxHalfPoints = 3276;

struct Run {
    std::u32string text;
    CharFormat format;

    bool operator==(const Run&) const = default;
};

// Text of a paragraph may hold U+0009 (tab) and U+2028 (line break inside the paragraph).
struct Paragraph {
    std::vector<Run> runs;

    // Adds text at the end, joining it to the last run when the format is the same, so
    // equal content always has the same runs.
    void Append(std::u32string_view text, const CharFormat& format);
    void Append(char32_t c, const CharFormat& format);

    bool empty() const { return runs.empty(); }
    std::u32string Text() const;

    bool operator==(const Paragraph&) const = default;
};

// Always at least one paragraph: an empty editor is one empty paragraph.
struct RichText {
    std::vector<Paragraph> paragraphs{1};

    std::u32string Text() const; // paragraphs joined with '\n'

    bool operator==(const RichText&) const = default;
};

} // namespace kelvo::rtf
