// What every text the readers give must satisfy, checked by the fuzz targets.
#include "model_checks.h"

#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelvo::rtf::fuzz {

namespace {

// The text with every character as U+XXXX past ASCII, and every run with its format, so a
// difference shows in the fuzzer's log.
void Print(const RichText& text, const char* label) {
    std::fprintf(stderr, "%s: %zu paragraphs\n", label, text.paragraphs.size());
    for (const Paragraph& paragraph : text.paragraphs) {
        std::fputs("  [", stderr);
        for (const Run& run : paragraph.runs) {
            std::fprintf(stderr, "{%s%s%s%d|", run.format.bold ? "b " : "",
                         run.format.italic ? "i " : "", run.format.underline ? "u " : "",
                         run.format.halfPoints);
            for (const char32_t c : run.text) {
                // Controls and DEL are printed as codes too, so a line feed inside a run shows as
                // <U+000A> and does not break the log line.
                if (c >= 0x20 && c < 0x7F)
                    std::fputc(int(c), stderr);
                else
                    std::fprintf(stderr, "<U+%04X>", unsigned(c));
            }
            std::fputc('}', stderr);
        }
        std::fputs("]\n", stderr);
    }
}

// char32_t can also hold surrogate halves and numbers past the last code point, so both are ruled
// out; U+D7FF and U+E000 are the nearest values around the gap that pass.
bool IsScalarValue(char32_t c) {
    return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
}

} // namespace

void Require(bool condition, std::string_view what, const RichText& text) {
    if (condition)
        return;
    // A string_view need not end in a NUL, so its length goes along as the precision.
    std::fprintf(stderr, "Check failed: %.*s\n", int(what.size()), what.data());
    Print(text, "text");
    std::abort();
}

void CheckModel(const RichText& text) {
    // Even an empty document holds one paragraph, which then has no runs.
    Require(!text.paragraphs.empty(), "at least one paragraph", text);
    for (const Paragraph& paragraph : text.paragraphs) {
        for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
            const Run& run = paragraph.runs[i];
            Require(!run.text.empty(), "no empty run", text);
            // The i == 0 test comes first to keep runs[i - 1] in range. Formats are compared only
            // within a paragraph.
            Require(i == 0 || run.format != paragraph.runs[i - 1].format,
                    "neighbouring runs differ in format", text);
            Require(run.format.halfPoints >= 0 && run.format.halfPoints <= kMaxHalfPoints,
                    "font size within limits", text);
            for (const char32_t c : run.text)
                Require(IsScalarValue(c), "only Unicode scalar values other than NUL", text);
        }
    }
}

void CheckRoundTrip(const RichText& text) {
    const std::string rtf = WriteRtf(text);
    // Without the cast, where char is signed, byte 0xE9 would be -23 and pass as below 0x80.
    for (const char byte : rtf)
        Require(static_cast<unsigned char>(byte) < 0x80, "the writer writes 7-bit RTF", text);
    const auto again = ReadRtf(rtf);
    // Require does not return on failure, so the lines below may dereference the result.
    Require(again.has_value(), "the writer's RTF is RTF", text);
    if (*again != text) {
        // Printed before Require, which shows only the original text and then aborts.
        std::fprintf(stderr, "written RTF:\n%s\n", rtf.c_str());
        Print(*again, "read again");
        Require(false, "the writer's RTF reads as the same text", text);
    }
}

} // namespace kelvo::rtf::fuzz
