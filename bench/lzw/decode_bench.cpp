// Decoding throughput in memory, rates in bytes of output: the installer's
// decoder taking the stream in runs and writing strings straight into the
// output buffer (as it writes into a destination stream's buffer), the same
// through a buffer of the writer's size in runs cut as the writer cuts them,
// the same
// decoder pushed a byte at a time into a sink that takes a byte per call,
// and giflib's DGifGetLine on a GIF wrapped around the same code stream.
// The data kinds: generated text, binary-like and incompressible content,
// and the sample disk set's packed files as the installer decodes them (many
// short streams, mostly binary). After the runs a table gives each rate
// beside giflib's, and one the time each code of the stream takes.
#include "engine/lzw.hpp"
#include "pack/code_reader.hpp" // from tests/pack
#include "pack/dist_builder.hpp"
#include "pack/gif_peer.hpp" // from tests/pack
#include "pack/lzw_encoder.hpp"
#include "pack/sample_content.hpp"
#include "pack/sample_payload.hpp"
#include "pack/tool_machine.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace tl5pack;

namespace {

// One code stream and what it decodes to; giflib gets the same stream in a
// GIF, or when the data fills no whole number of rows, a stream of the data
// padded to fill them.
struct Part {
    gif_peer::Shape shape;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> gif;
    std::size_t gif_pixels;
};

// What a benchmark decodes: one stream, or the sample set's packed files,
// each begun afresh as the installer begins each file.
struct Fixture {
    std::vector<Part> parts;
    std::size_t data_bytes = 0;
    std::size_t stream_bytes = 0;
    std::size_t gif_pixels = 0;
    std::size_t codes = 0; // in all the streams, clear and end codes included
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

using Decode = void (*)(const std::vector<std::uint8_t>&);

// Decodes into buffer's sink, the stream pushed in runs up to where
// run_end(at, size) says; the bytes after the end code, if any, go to the
// sink as they are.
void decode_through(const SinkBuffer& buffer, const std::vector<std::uint8_t>& stream,
                    std::size_t (*run_end)(std::size_t at, std::size_t size)) {
    lzw_direct_output(&buffer);
    ByteSink sink = buffer.put;
    lzw_begin(&sink);
    std::size_t at = 0;
    bool failed = false;
    while (at < stream.size() && lzw_hooked())
        at += lzw_push_bytes(&stream[at], run_end(at, stream.size()) - at, failed);
    for (; at < stream.size(); ++at) sink(stream[at]);
    lzw_direct_output(nullptr);
}

// Writes at out_pos, which has room for the output and some slack.
void decode_in_runs(const std::vector<std::uint8_t>& stream) {
    decode_through(memory_buffer, stream, [](std::size_t, std::size_t size) { return size; });
}

// The writing phase's way: strings into a stream buffer of the writer's size,
// emptied into the output when its last place is put, and the code stream
// pushed in runs that end at each hundredth of it, where the progress figure
// grows.
constexpr std::size_t STREAM_BUFFER = 2048;
std::uint8_t stream_buffer[STREAM_BUFFER];
std::size_t stream_used = 0;

void empty_stream() {
    std::memcpy(out_pos, stream_buffer, stream_used);
    out_pos += stream_used;
    stream_used = 0;
}

std::int16_t to_stream(std::uint16_t byte) {
    stream_buffer[stream_used++] = static_cast<std::uint8_t>(byte);
    if (stream_used == STREAM_BUFFER) empty_stream();
    return static_cast<std::int16_t>(byte);
}

std::uint8_t* stream_room(std::size_t& size) {
    size = STREAM_BUFFER - stream_used - 1;
    return stream_buffer + stream_used;
}

void stream_commit(std::size_t count) {
    stream_used += count;
}

const SinkBuffer stream_sink = {to_stream, stream_room, stream_commit};

void decode_as_installed(const std::vector<std::uint8_t>& stream) {
    // The first count past at that is a whole hundredth of the stream, rounded up.
    decode_through(stream_sink, stream, [](std::size_t at, std::size_t size) {
        return (((at * 100) / size + 1) * size + 99) / 100;
    });
    empty_stream();
}

void decode_bytewise(const std::vector<std::uint8_t>& stream) {
    ByteSink sink = to_memory;
    lzw_begin(&sink);
    for (std::uint8_t b : stream) sink(b);
}

void decode_all(Decode decode, const Fixture& f, std::vector<std::uint8_t>& out) {
    out_pos = out.data();
    out_end = out.data() + out.size();
    for (const Part& part : f.parts) decode(part.stream);
}

bool gives_data(Decode decode, const Fixture& f) {
    std::vector<std::uint8_t> out(f.data_bytes + 4096);
    decode_all(decode, f, out);
    out.resize(static_cast<std::size_t>(out_pos - out.data()));
    std::vector<std::uint8_t> expected;
    for (const Part& part : f.parts)
        expected.insert(expected.end(), part.data.begin(), part.data.end());
    return out == expected;
}

// A picture of exactly n pixels when some row width from 512 to 4096
// divides n; otherwise the smallest padded one.
gif_peer::Shape exact_shape(std::size_t n) {
    for (std::size_t width = 4096; width >= 512; --width)
        if (n % width == 0 && n / width <= 0xFFFF)
            return {static_cast<int>(width), static_cast<int>(n / width)};
    return gif_peer::shape_for(n);
}

Part make_part(std::vector<std::uint8_t> data, gif_peer::Shape shape) {
    Part part{shape, std::move(data), {}, {}, 0};
    part.stream = LzwEncoder::pack(part.data);
    part.gif_pixels = static_cast<std::size_t>(shape.width) * shape.height;
    part.gif = gif_peer::wrap_code_stream(
        part.gif_pixels == part.data.size() ? part.stream
                                            : LzwEncoder::pack(gif_peer::padded(part.data, shape)),
        shape);
    return part;
}

Fixture checked(Fixture f) {
    for (const Part& part : f.parts) {
        f.data_bytes += part.data.size();
        f.stream_bytes += part.stream.size();
        f.gif_pixels += part.gif_pixels;
        f.codes += read_codes(part.stream).codes.size();
        std::vector<std::uint8_t> check;
        std::vector<std::uint8_t> expected = gif_peer::padded(part.data, part.shape);
        if (!gif_peer::decode_gif(part.gif, check) || check != expected) {
            std::fputs("bench_lzw: giflib does not give the fixture back\n", stderr);
            std::abort();
        }
    }
    // Both decoders must give the data back, or the figures mean nothing.
    if (!gives_data(decode_in_runs, f) || !gives_data(decode_as_installed, f) ||
        !gives_data(decode_bytewise, f)) {
        std::fputs("bench_lzw: the decoder does not give the fixture back\n", stderr);
        std::abort();
    }
    return f;
}

// One stream of sample content, padded to fill the GIF's rows as ours decodes
// it too.
const Fixture& fixture(ContentKind kind, std::size_t size) {
    static std::map<std::pair<int, std::size_t>, Fixture> made;
    auto key = std::make_pair(static_cast<int>(kind), size);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    const gif_peer::Shape shape = gif_peer::shape_for(size);
    Fixture f;
    f.parts.push_back(
        make_part(gif_peer::padded(sample_content(kind, "bench", size), shape), shape));
    return made.emplace(key, checked(std::move(f))).first->second;
}

// The files the sample disk set stores packed, as the installer decodes them.
const Fixture& payload_fixture() {
    static const Fixture made = [] {
        const std::vector<std::vector<std::uint8_t>> contents = sample_payload();
        Fixture f;
        for (int i = 0; i < CATALOGUE_SIZE; ++i) {
            if (!stored_packed(catalogue[i])) continue;
            const std::size_t n = contents[static_cast<std::size_t>(i)].size();
            f.parts.push_back(make_part(contents[static_cast<std::size_t>(i)], exact_shape(n)));
        }
        return checked(std::move(f));
    }();
    return made;
}

void BM_Ours(benchmark::State& state, const Fixture& f, Decode decode) {
    std::vector<std::uint8_t> out(f.data_bytes + 4096);
    for (auto _ : state) {
        decode_all(decode, f, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.data_bytes));
    state.counters["ratio"] = static_cast<double>(f.stream_bytes) / f.data_bytes;
    state.counters["s_per_code"] = benchmark::Counter(
        static_cast<double>(f.codes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// giflib's rate counts every pixel it gives, padding included.
void BM_Giflib(benchmark::State& state, const Fixture& f) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (const Part& part : f.parts)
            if (!gif_peer::decode_gif(part.gif, out)) state.SkipWithError("giflib failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.gif_pixels));
}

// Each decoder on a fixture, as "decoder/kind/size".
void register_each(const std::string& what, const Fixture& (*make)(std::int64_t),
                   std::int64_t size) {
    benchmark::RegisterBenchmark(
        ("ours/" + what).c_str(),
        [make](benchmark::State& s) { BM_Ours(s, make(s.range(0)), decode_in_runs); })
        ->Arg(size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("ours-installed/" + what).c_str(),
        [make](benchmark::State& s) { BM_Ours(s, make(s.range(0)), decode_as_installed); })
        ->Arg(size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("ours-bytewise/" + what).c_str(),
        [make](benchmark::State& s) { BM_Ours(s, make(s.range(0)), decode_bytewise); })
        ->Arg(size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("giflib/" + what).c_str(),
                                 [make](benchmark::State& s) { BM_Giflib(s, make(s.range(0))); })
        ->Arg(size)
        ->Unit(benchmark::kMillisecond);
}

template <ContentKind kind> const Fixture& of_kind(std::int64_t size) {
    return fixture(kind, static_cast<std::size_t>(size));
}

constexpr std::int64_t SMALL = 64 * 1024;
constexpr std::int64_t LARGE = 16 * 1024 * 1024;

void register_all() {
    const std::pair<const char*, const Fixture& (*)(std::int64_t)> kinds[] = {
        {"text", of_kind<ContentKind::Document>},
        {"binary", of_kind<ContentKind::Program>},
        {"incompressible", of_kind<ContentKind::Random>}};
    for (const auto& [name, make] : kinds)
        for (std::int64_t size : {SMALL, LARGE}) register_each(name, make, size);
    // The sample set's packed files, one stream each; the size is their total.
    register_each(
        "payload", [](std::int64_t) -> const Fixture& { return payload_fixture(); },
        static_cast<std::int64_t>(payload_fixture().data_bytes));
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
            const std::string what = name.substr(cut + 1), who = name.substr(0, cut);
            auto& slot = rates_[what][who];
            if (repeated || slot == 0) slot = rate->second.value;
            const auto per_code = run.counters.find("s_per_code");
            if (per_code == run.counters.end()) continue;
            auto& code_slot = per_code_[what][who];
            if (repeated || code_slot == 0) code_slot = per_code->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %10s %10s %10s %10s %9s %9s %9s\n", "MB/s of output", "ours",
                    "installed", "bytewise", "giflib", "ours/gif", "inst/gif", "bytew/gif");
        for (const auto& [what, by] : rates_) {
            const auto mb = [&](const char* who) {
                const auto it = by.find(who);
                return it == by.end() ? 0.0 : it->second / 1e6;
            };
            const double gif = mb("giflib");
            const auto to_gif = [&](const char* who) { return gif > 0 ? mb(who) / gif : 0.0; };
            std::printf("%-26s %10.1f %10.1f %10.1f %10.1f %9.2f %9.2f %9.2f\n", what.c_str(),
                        mb("ours"), mb("ours-installed"), mb("ours-bytewise"), gif, to_gif("ours"),
                        to_gif("ours-installed"), to_gif("ours-bytewise"));
        }
        std::printf("\n%-26s %10s %10s %10s\n", "ns per code", "ours", "installed", "bytewise");
        for (const auto& [what, by] : per_code_) {
            const auto ns = [&](const char* who) {
                const auto it = by.find(who);
                return it == by.end() ? 0.0 : it->second * 1e9;
            };
            std::printf("%-26s %10.2f %10.2f %10.2f\n", what.c_str(), ns("ours"),
                        ns("ours-installed"), ns("ours-bytewise"));
        }
    }

  private:
    std::map<std::string, std::map<std::string, double>> rates_;
    std::map<std::string, std::map<std::string, double>> per_code_; // seconds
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
