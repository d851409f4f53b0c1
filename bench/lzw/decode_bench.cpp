// Decoding throughput: the installer's decoder pushed byte by byte through a
// ByteSink variable, next to giflib's DGifGetLine on a GIF wrapped around
// the same code stream, both in memory. Rates are bytes of output.
#include "engine/lzw.hpp"
#include "pack/gif_peer.hpp" // from tests/pack
#include "pack/lzw_encoder.hpp"
#include "pack/sample_content.hpp"
#include "pack/tool_machine.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace tl5pack;

namespace {

struct Fixture {
    gif_peer::Shape shape;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> gif;
};

std::uint8_t* out_pos = nullptr;

std::int16_t to_memory(std::uint16_t byte) {
    *out_pos++ = static_cast<std::uint8_t>(byte);
    return static_cast<std::int16_t>(byte);
}

std::vector<std::uint8_t> decode_ours(const Fixture& f) {
    std::vector<std::uint8_t> out(f.data.size() + 4096);
    out_pos = out.data();
    ByteSink sink = to_memory;
    lzw_begin(&sink);
    for (std::uint8_t b : f.stream) sink(b);
    out.resize(static_cast<std::size_t>(out_pos - out.data()));
    return out;
}

const Fixture& fixture(ContentKind kind, std::size_t size) {
    static std::map<std::pair<int, std::size_t>, Fixture> made;
    auto key = std::make_pair(static_cast<int>(kind), size);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    Fixture f;
    f.shape = gif_peer::shape_for(size);
    f.data = gif_peer::padded(sample_content(kind, "bench", size), f.shape);
    f.stream = LzwEncoder::pack(f.data);
    f.gif = gif_peer::wrap_code_stream(f.stream, f.shape);
    // Both decoders must give the data back, or the figures mean nothing.
    std::vector<std::uint8_t> check;
    if (!gif_peer::decode_gif(f.gif, check) || check != f.data || decode_ours(f) != f.data) {
        std::fputs("bench_lzw: decoders disagree on the fixture\n", stderr);
        std::abort();
    }
    return made.emplace(key, std::move(f)).first->second;
}

void BM_Ours(benchmark::State& state, ContentKind kind) {
    const Fixture& f = fixture(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(f.data.size() + 4096);
    for (auto _ : state) {
        out_pos = out.data();
        ByteSink sink = to_memory;
        lzw_begin(&sink);
        for (std::uint8_t b : f.stream) sink(b);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.data.size()));
    state.counters["ratio"] = static_cast<double>(f.stream.size()) / f.data.size();
}

void BM_Giflib(benchmark::State& state, ContentKind kind) {
    const Fixture& f = fixture(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        if (!gif_peer::decode_gif(f.gif, out)) state.SkipWithError("giflib failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.data.size()));
}

constexpr std::int64_t SMALL = 64 * 1024;
constexpr std::int64_t LARGE = 16 * 1024 * 1024;

void register_all() {
    const std::pair<const char*, ContentKind> kinds[] = {{"text", ContentKind::Document},
                                                         {"binary", ContentKind::Program},
                                                         {"incompressible", ContentKind::Random}};
    for (const auto& [name, kind] : kinds) {
        for (std::int64_t size : {SMALL, LARGE}) {
            const ContentKind k = kind;
            benchmark::RegisterBenchmark((std::string("ours/") + name).c_str(),
                                         [k](benchmark::State& s) { BM_Ours(s, k); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("giflib/") + name).c_str(),
                                         [k](benchmark::State& s) { BM_Giflib(s, k); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const tl5pack::ToolMachine machine;
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
