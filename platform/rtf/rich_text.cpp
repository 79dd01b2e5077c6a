// The editor's content as plain data: paragraphs of runs of equally formatted text.
#include "rtf/rich_text.h"

namespace kelvo::rtf {

// Builds paragraphs run by run and flattens them to plain strings. Both Append overloads end in
// this one, which skips empty text and starts a new run only when the format differs from the last
// run's.
void Paragraph::Append(std::u32string_view text, const CharFormat& format) {
    if (text.empty())
        return;
    if (runs.empty() || runs.back().format != format)
        runs.push_back(Run{{}, format});
    runs.back().text.append(text);
}

void Paragraph::Append(char32_t c, const CharFormat& format) {
    Append(std::u32string_view(&c, 1), format);
}

std::u32string Paragraph::Text() const {
    std::u32string text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

std::u32string RichText::Text() const {
    std::u32string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // Separators go between paragraphs: two empty ones give a single '\n'.
        if (i > 0)
            text += U'\n';
        text += paragraphs[i].Text();
    }
    return text;
}

} // namespace kelvo::rtf
