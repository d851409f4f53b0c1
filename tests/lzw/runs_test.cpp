// Runs of pushed bytes and strings placed straight into a sink's buffer
// must leave exactly what one push per byte into a byte-wise sink leaves.
#include "code_stream.hpp"
#include "pack/lzw_encoder.hpp"
#include "pack/sample_content.hpp"
#include "run_harness.hpp"

#include <gtest/gtest.h>

#include <string>

using run_harness::bytewise;
using run_harness::in_runs;
using run_harness::Plan;
using Streams = std::vector<std::vector<std::uint8_t>>;

namespace {

std::vector<std::uint8_t> codes(std::initializer_list<std::uint16_t> list) {
    return CodeStream().codes(list).bytes();
}

std::vector<std::uint8_t> packed(tl5pack::ContentKind kind, std::size_t size) {
    return tl5pack::LzwEncoder::pack(tl5pack::sample_content(kind, "runs", size));
}

std::vector<std::uint8_t> with(std::vector<std::uint8_t> stream,
                               std::initializer_list<std::uint8_t> tail) {
    stream.insert(stream.end(), tail);
    return stream;
}

struct Case {
    const char* name;
    Streams streams;
};

// Streams of each kind of code and ending; several streams in a row carry
// the state from one to the next, as files do.
std::vector<Case> cases() {
    using tl5pack::ContentKind;
    CodeStream full;
    full.code(256);
    for (int i = 0; full.next_code() < 4096; ++i) full.code(static_cast<std::uint16_t>(i % 251));
    full.raw(4095, 12).raw(300, 12).raw(256, 12).raw('q', 9).raw(258, 9).raw(257, 9);
    return {
        {"one literal", {codes({256, 'a', 257})}},
        {"code equal to next_code", {codes({256, 'a', 258, 260, 257})}},
        {"text", {packed(ContentKind::Document, 70000)}},
        {"program", {packed(ContentKind::Program, 70000)}},
        {"random", {packed(ContentKind::Random, 70000)}},
        {"full table and clear", {full.bytes()}},
        {"bytes after the end code",
         {with(codes({256, 'h', 'i', 257}), {1, 2, 3, 4, 5, 6, 7, 8, 9})}},
        {"invalid code then bytes", {with(codes({256, 'a', 'b', 300}), {0x41, 0x42, 0x43})}},
        {"clear after clear", {with(codes({256, 256}), {0x41})}},
        {"no end code", {codes({256, 'x', 'y', 258, 259})}},
        {"second file without a clear",
         {codes({256, 'q', 'r', 258, 257}), codes({258, 'z', 259, 257})}},
        {"leftover string code, no clear",
         {codes({256, 'a', 'a', 'a', 259, 'a', 261, 257}), codes({258, 'c', 259, 257}),
          codes({256, 'k', 257})}},
        {"files in a row", {packed(ContentKind::Script, 5000), packed(ContentKind::Data, 20000)}},
    };
}

const Plan plans[] = {
    {.runs = {1}, .rooms = {1 << 20}},       // one byte per run
    {.runs = {7}, .rooms = {4104}},          // runs shorter than a load
    {.runs = {8, 9, 1}, .rooms = {8, 0, 1}}, // room that seldom fits
    {.runs = {64}, .rooms = {0}},            // no room: every byte through put
    {.runs = {1 << 30}, .rooms = {5, 17, 300}},
    {.runs = {1 << 30}, .rooms = {1 << 20}}, // the whole stream at once
};

TEST(LzwRuns, LeaveWhatOnePushPerByteLeaves) {
    for (const auto& c : cases()) {
        const auto expected = bytewise(c.streams);
        for (std::size_t p = 0; p < std::size(plans); ++p)
            EXPECT_EQ(in_runs(c.streams, plans[p]), expected) << c.name << ", plan " << p;
    }
}

// A put that fails drops the rest of its string and stops the run after the
// byte that completed the code; decoding goes on with the next run.
TEST(LzwRuns, FailingPutStopsTheRunWhereTheBytewisePushFails) {
    const Streams streams = {packed(tl5pack::ContentKind::Document, 3000),
                             codes({256, 'a', 'b', 258, 'c', 257})};
    for (long failing : {0L, 1L, 2L, 50L, 2999L, 3001L}) {
        const auto expected = bytewise(streams, failing);
        ASSERT_EQ(expected.failed_pushes.size(), 1U) << failing;
        for (const Plan& plan :
             {Plan{.runs = {1 << 30}, .rooms = {0}}, Plan{.runs = {3}, .rooms = {0}}})
            EXPECT_EQ(in_runs(streams, plan, failing), expected) << failing;
    }
}

} // namespace
