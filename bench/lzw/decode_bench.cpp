// Decoding throughput in memory, rates in bytes of output: the installer's
// decoder taking the stream in runs and writing strings straight into the
// output buffer (as it writes into a destination stream's buffer), the same
// decoder pushed a byte at a time into a sink that takes a byte per call,
// and giflib's DGifGetLine on a GIF wrapped around the same code stream.
// After the runs a table gives each rate beside giflib's.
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
std::uint8_t* out_end = nullptr;

std::int16_t to_memory(std::uint16_t byte) {
    *out_pos++ = static_cast<std::uint8_t>(byte);
    return static_cast<std::int16_t>(byte);
}

std::uint8_t* memory_room(std::size_t& size) {
    size = static_cast<std::size_t>(out_end - out_pos);
    return out_pos;
}

void memory_commit(std::size_t count) {
    out_pos += count;
}

const SinkBuffer memory_buffer = {to_memory, memory_room, memory_commit};

// Writes into out, which has room for the output and some slack.
void decode_in_runs(const std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& out) {
    out_pos = out.data();
    out_end = out.data() + out.size();
    lzw_direct_output(&memory_buffer);
    ByteSink sink = to_memory;
    lzw_begin(&sink);
    std::size_t at = 0;
    bool failed = false;
    while (at < stream.size() && lzw_hooked())
        at += lzw_push_bytes(&stream[at], stream.size() - at, failed);
    for (; at < stream.size(); ++at) sink(stream[at]);
    lzw_direct_output(nullptr);
}

void decode_bytewise(const std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& out) {
    out_pos = out.data();
    out_end = out.data() + out.size();
    ByteSink sink = to_memory;
    lzw_begin(&sink);
    for (std::uint8_t b : stream) sink(b);
}

std::vector<std::uint8_t> decoded(void (*decode)(const std::vector<std::uint8_t>&,
                                                 std::vector<std::uint8_t>&),
                                  const Fixture& f) {
    std::vector<std::uint8_t> out(f.data.size() + 4096);
    decode(f.stream, out);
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
    if (!gif_peer::decode_gif(f.gif, check) || check != f.data ||
        decoded(decode_in_runs, f) != f.data || decoded(decode_bytewise, f) != f.data) {
        std::fputs("bench_lzw: decoders disagree on the fixture\n", stderr);
        std::abort();
    }
    return made.emplace(key, std::move(f)).first->second;
}

void BM_Ours(benchmark::State& state, ContentKind kind,
             void (*decode)(const std::vector<std::uint8_t>&, std::vector<std::uint8_t>&)) {
    const Fixture& f = fixture(kind, static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(f.data.size() + 4096);
    for (auto _ : state) {
        decode(f.stream, out);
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
            benchmark::RegisterBenchmark(
                (std::string("ours/") + name).c_str(),
                [k](benchmark::State& s) { BM_Ours(s, k, decode_in_runs); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(
                (std::string("ours-bytewise/") + name).c_str(),
                [k](benchmark::State& s) { BM_Ours(s, k, decode_bytewise); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("giflib/") + name).c_str(),
                                         [k](benchmark::State& s) { BM_Giflib(s, k); })
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// The console report, then each decoder's rate beside giflib's: medians when
// the runs were repeated.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool repeated = run.run_type == Run::RT_Aggregate;
            if (repeated && run.aggregate_name != "median") continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end()) continue;
            // "decoder/kind/size", without an aggregate's suffix.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const std::size_t cut = name.find('/');
            auto& slot = rates_[name.substr(cut + 1)][name.substr(0, cut)];
            if (repeated || slot == 0) slot = rate->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %12s %12s %12s %9s %9s\n", "MB/s of output", "ours", "bytewise",
                    "giflib", "ours/gif", "bytew/gif");
        for (const auto& [what, by] : rates_) {
            const auto mb = [&](const char* who) {
                const auto it = by.find(who);
                return it == by.end() ? 0.0 : it->second / 1e6;
            };
            const double gif = mb("giflib");
            std::printf("%-26s %12.1f %12.1f %12.1f %9.2f %9.2f\n", what.c_str(), mb("ours"),
                        mb("ours-bytewise"), gif, gif > 0 ? mb("ours") / gif : 0.0,
                        gif > 0 ? mb("ours-bytewise") / gif : 0.0);
        }
    }

  private:
    std::map<std::string, std::map<std::string, double>> rates_;
};

} // namespace

int main(int argc, char** argv) {
    const tl5pack::ToolMachine machine;
    register_all();
    // Without options: medians of five runs of each, taken in shuffled order.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (argc == 1) args.insert(args.end(), {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
