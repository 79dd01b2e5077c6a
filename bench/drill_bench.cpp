// The callsign drill's work between two calls: loading a list the size of a real one
// (40,000 calls) once, and the sound of a call, clean and on the busiest band.
#include "calls/callsign_generator.h"
#include "drill/call_list.h"
#include "drill/call_renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using namespace kelvo;

void BM_LoadCallList(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kelvo-drill-bench-" + std::to_string(::getpid()) + ".scp"))
                                 .string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "# A list of calls the size of a real one\n";
        calls::CallsignGenerator calls(1);
        for (int i = 0; i < 40000; ++i)
            out << calls.Next() << '\n';
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(drill::LoadCallList(path).calls.size());
    std::remove(path.c_str());
}

void BM_RenderCall(benchmark::State& state) {
    band::BandConditions c;
    c.on = state.range(0) != 0;
    c.snrDb = 0;
    c.qsb = band::Fading::Fast;
    c.qrm = 3;
    c.qrn = band::Static::Heavy;
    std::uint64_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            drill::RenderCall("EA8/DL1ABC", 20, 700, 48000, c, ++seed).samples.data());
}

BENCHMARK(BM_LoadCallList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCall)->Arg(0)->Arg(1)->ArgName("band")->Unit(benchmark::kMillisecond);

} // namespace
