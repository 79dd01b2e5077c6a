// Reading and writing RTF documents of 1 to 5 MB, mixed Latin and Russian with some
// formatting: both ways must stay well under a second for 5 MB and grow linearly.
#include "rtf/plain_text.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_writer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace kelvo::rtf;

// A paragraph of a dozen words from a small pseudo-random walk over words and formats.
Paragraph MakeParagraph(std::uint32_t& seed) {
    static const std::u32string words[] = {
        U"Морзе", U"code", U"радиолюбитель", U"CQ", U"антенна", U"signal", U"ключ", U"tempo",
        U"приём", U"73",   U"Ёлка",          U"№5", U"QSL?"};
    static const CharFormat formats[] = {
        {}, {}, {}, {true}, {false, true}, {false, false, true}, {true, false, false, 28}};
    Paragraph paragraph;
    for (int w = 0; w < 12; ++w) {
        seed = seed * 1664525u + 1013904223u;
        const std::u32string& word = words[(seed >> 8) % std::size(words)];
        const CharFormat& format = formats[(seed >> 20) % std::size(formats)];
        paragraph.Append(word, format);
        paragraph.Append(U' ', format);
    }
    return paragraph;
}

RichText Document(std::size_t rtfBytes) {
    RichText text;
    text.paragraphs.clear();
    std::uint32_t seed = 1;
    std::size_t size = 0;
    while (size < rtfBytes) {
        RichText one;
        one.paragraphs[0] = MakeParagraph(seed);
        size += WriteRtf(one).size() - WriteRtf(RichText{}).size();
        text.paragraphs.push_back(std::move(one.paragraphs[0]));
    }
    return text;
}

constexpr std::size_t kMegabyte = 1024 * 1024;

void BM_WriteRtf(benchmark::State& state) {
    const RichText text = Document(std::size_t(state.range(0)) * kMegabyte);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string rtf = WriteRtf(text);
        bytes = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.SetComplexityN(std::int64_t(bytes));
}

void BM_ReadRtf(benchmark::State& state) {
    const std::string rtf = WriteRtf(Document(std::size_t(state.range(0)) * kMegabyte));
    for (auto _ : state) {
        auto text = ReadRtf(rtf);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * rtf.size()));
    state.SetComplexityN(std::int64_t(rtf.size()));
}

// The same text as a plain Windows-1251 file: every byte goes through the UTF-8 check
// first, then through the code page.
void BM_ReadPlainText1251(benchmark::State& state) {
    const std::string line =
        "\xcc\xee\xf0\xe7\xe5 code \xf0\xe0\xe4\xe8\xee CQ \xa8\xeb\xea\xe0 73\r\n";
    std::string data;
    while (data.size() < std::size_t(state.range(0)) * kMegabyte)
        data += line;
    for (auto _ : state) {
        auto text = ReadPlainText(data);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * data.size()));
}

BENCHMARK(BM_WriteRtf)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadRtf)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadPlainText1251)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
