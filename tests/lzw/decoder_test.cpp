#include "code_stream.hpp"
#include "engine/lzw.hpp"
#include "sink_harness.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <string>

using sink_harness::decode;
using sink_harness::sink;

namespace {

std::vector<std::uint8_t> text(const std::string& s) {
    return {s.begin(), s.end()};
}

void expect_unhooked() {
    EXPECT_FALSE(lzw_hooked());
    EXPECT_EQ(sink, sink_harness::collect);
}

TEST(LzwDecoder, FourByteStreamGivesOneByteAndDropsTheLastBits) {
    for (std::uint8_t last : {0x04, 0xFC}) {
        const auto run = decode({0x00, 0xC3, 0x04, last});
        EXPECT_EQ(run.output, text("a"));
        EXPECT_EQ(lzw_failed, 0);
        expect_unhooked();
        // The literal after the clear gives the writer's result, the others the byte.
        EXPECT_EQ(run.results, (std::vector<std::int16_t>{0x00, 0xC3, 'a', last}));
    }
}

TEST(LzwDecoder, CodeEqualToNextCodeRepeatsThePreviousStringsFirstChar) {
    EXPECT_EQ(decode(CodeStream().codes({256, 'a', 258, 257}).bytes()).output, text("aaa"));
    // "ab", then 260 = "ab" + 'a' (entry 258 "ab", 259 "ba").
    EXPECT_EQ(decode(CodeStream().codes({256, 'a', 'b', 258, 260, 257}).bytes()).output,
              text("abababa"));
    EXPECT_EQ(lzw_failed, 0);
}

TEST(LzwDecoder, EntriesChainIntoLongStrings) {
    // Each code extends the previous string by one: a, aa, aaa, ... a x 10.
    CodeStream s;
    s.codes({256, 'x'});
    std::vector<std::uint8_t> expected = {'x'};
    for (std::uint16_t c = 258; c < 258 + 9; ++c) {
        s.code(c);
        expected.resize(expected.size() + (c - 258 + 2), 'x');
    }
    s.code(257);
    EXPECT_EQ(decode(s.bytes()).output, expected);
}

// After a clear, literals fill the table until next_code reaches the width
// limit; the following code must then be read one bit wider.
TEST(LzwDecoder, WidthGrowsWhenNextCodeReachesEachLimit) {
    for (int limit : {512, 1024, 2048, 4096}) {
        CodeStream s;
        s.code(256);
        const int literals = limit - 258 + 1; // the first literal adds nothing
        std::vector<std::uint8_t> expected;
        for (int i = 0; i < literals; ++i) {
            s.code(static_cast<std::uint16_t>(i % 256));
            expected.push_back(static_cast<std::uint8_t>(i % 256));
        }
        ASSERT_EQ(s.next_code(), limit);
        const int width = limit == 4096 ? 12 : std::bit_width(static_cast<unsigned>(limit));
        ASSERT_EQ(s.width(), width);
        // The newest entry: previous literal + first char of this one.
        s.raw(static_cast<std::uint16_t>(limit - 1), width);
        const std::uint8_t prev = expected.back();
        const std::uint8_t before = expected[expected.size() - 2];
        expected.push_back(before);
        expected.push_back(prev);
        s.raw(257, width);
        const auto run = decode(s.bytes());
        EXPECT_EQ(run.output, expected) << "limit " << limit;
        EXPECT_EQ(lzw_failed, 0);
        expect_unhooked();
    }
}

TEST(LzwDecoder, FullTableStaysAtTwelveBitsUntilClear) {
    CodeStream s;
    s.code(256);
    std::vector<std::uint8_t> expected;
    for (int i = 0; s.next_code() < 4096; ++i) {
        s.code(static_cast<std::uint16_t>(i % 256));
        expected.push_back(static_cast<std::uint8_t>(i % 256));
    }
    // Entry 4095 is the last two literals; nothing more is added, so it keeps
    // meaning the same after further codes, and every code up to 4095 is valid.
    const std::vector<std::uint8_t> last_entry(expected.end() - 2, expected.end());
    for (int i = 0; i < 3; ++i) {
        s.raw(4095, 12).raw('z', 12);
        expected.insert(expected.end(), last_entry.begin(), last_entry.end());
        expected.push_back('z');
    }
    s.raw(256, 12).raw('q', 9).raw(258, 9).raw(257, 9);
    expected.insert(expected.end(), {'q', 'q', 'q'});
    const auto run = decode(s.bytes());
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(lzw_failed, 0);
    expect_unhooked();
}

struct InvalidCase {
    const char* name;
    std::vector<std::uint16_t> codes;
    std::size_t output_before; // bytes decoded before the invalid code
};

TEST(LzwDecoder, InvalidCodesFailAndUnhook) {
    const InvalidCase cases[] = {
        {"clear after clear", {256, 256}, 0},
        {"end after clear", {256, 257}, 0},
        {"code after clear is not a literal", {256, 258}, 0},
        {"code above next_code", {256, 'a', 260}, 1},
        {"first code above next_code without clear", {300}, 0},
        {"clear, literal, clear, clear", {256, 'a', 256, 256}, 1},
    };
    for (const auto& c : cases) {
        CodeStream s;
        for (auto code : c.codes) s.code(code);
        auto bytes = s.bytes();
        // The invalid code completes with the last byte; a trailer follows.
        const std::size_t failing = bytes.size() - 1;
        bytes.insert(bytes.end(), {0x41, 0x42});
        const auto run = decode(bytes);
        EXPECT_EQ(lzw_failed, 1) << c.name;
        expect_unhooked();
        ASSERT_EQ(run.results.size(), bytes.size()) << c.name;
        EXPECT_EQ(run.results[failing], -1) << c.name;
        for (std::size_t i = 0; i < failing; ++i) EXPECT_NE(run.results[i], -1) << c.name;
        // Every later byte goes to the writer as it is.
        ASSERT_EQ(run.output.size(), c.output_before + 2) << c.name;
        EXPECT_EQ(run.output[c.output_before], 0x41) << c.name;
        EXPECT_EQ(run.output[c.output_before + 1], 0x42) << c.name;
    }
}

TEST(LzwDecoder, BytesAfterTheEndCodePassThrough) {
    auto bytes = CodeStream().codes({256, 'h', 'i', 257}).bytes();
    const std::vector<std::uint8_t> trailer = {0x00, 0xFF, 0x01, 0x02};
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    const auto run = decode(bytes);
    auto expected = text("hi");
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(lzw_failed, 0);
}

TEST(LzwDecoder, WithoutEndCodeStaysHooked) {
    const auto run = decode(CodeStream().codes({256, 'h', 'i'}).bytes());
    EXPECT_TRUE(lzw_hooked());
    EXPECT_EQ(sink, lzw_push);
    EXPECT_EQ(run.output, text("hi"));
    lzw_unhook();
    expect_unhooked();
    lzw_unhook(); // a second unhook does nothing
    expect_unhooked();
}

TEST(LzwDecoder, ClearSwitchesToTheFirstCodeRoutine) {
    sink_harness::reset();
    ASSERT_EQ(lzw_begin(&sink), 1);
    EXPECT_EQ(sink, lzw_push);
    for (std::uint8_t b : CodeStream().code(256).bytes()) sink(b);
    // 9 bits of the clear: one full byte pushed, one partial; the clear
    // completes with the second byte.
    EXPECT_EQ(sink, lzw_push_first);
    lzw_unhook();
}

TEST(LzwDecoder, FailingWriterDropsTheRestOfTheStringOnly) {
    // "ab", 258 = "ab", 'c', end: the write of the 'a' of 258 fails.
    const auto bytes = CodeStream().codes({256, 'a', 'b', 258, 'c', 257}).bytes();
    const auto run = decode(bytes, 2);
    EXPECT_EQ(run.output, text("abc"));
    EXPECT_EQ(lzw_failed, 0);
    expect_unhooked();
    int failures = 0;
    for (auto r : run.results) failures += r == -1;
    EXPECT_EQ(failures, 1);
    // The literal after a clear gives the writer's own result.
    const auto first = decode(CodeStream().codes({256, 'a', 257}).bytes(), 0);
    EXPECT_TRUE(first.output.empty());
    EXPECT_EQ(first.results[2], -1); // the literal completes in byte 2
    EXPECT_EQ(lzw_failed, 0);
    expect_unhooked();
}

TEST(LzwDecoder, ClearedStreamDecodesAlikeWhateverCameBefore) {
    const auto stream = CodeStream().codes({256, 'a', 'b', 258, 259, 260, 257}).bytes();
    const auto alone = decode(stream).output;
    decode(CodeStream().codes({256, 'x', 'y', 258, 'z', 260, 257}).bytes());
    EXPECT_EQ(decode(stream).output, alone);
    EXPECT_EQ(alone, text("ababbaabb"));
}

TEST(LzwDecoder, StreamWithoutClearUsesTheLeftoverPreviousCode) {
    decode(CodeStream().codes({256, 'q', 257}).bytes());
    // next_code is 258 again; 258 = leftover "q" + 'q'.
    EXPECT_EQ(decode(CodeStream().codes({258, 257}).bytes()).output, text("qq"));
    EXPECT_EQ(lzw_failed, 0);
}

// Entries left from one stream, reused by a second that does not start with
// a clear code, can form a parent loop; the decoder must reject it, not spin.
TEST(LzwDecoder, ParentLoopFromLeftoverEntriesFails) {
    decode(CodeStream().codes({256, 'a', 'a', 'a', 259, 'a', 261, 257}).bytes());
    ASSERT_EQ(lzw_failed, 0);
    const auto run = decode(CodeStream().codes({258, 'c', 259, 257}).bytes());
    EXPECT_EQ(lzw_failed, 1);
    expect_unhooked();
}

TEST(LzwDecoder, SplittingThePushesAnywhereGivesTheSameOutput) {
    CodeStream s;
    s.code(256);
    for (int i = 0; i < 600; ++i) s.code(static_cast<std::uint16_t>((i * 7) % 96 + 32));
    s.codes({258, 300, 700, 257});
    const auto stream = s.bytes();
    const auto whole = decode(stream).output;
    ASSERT_EQ(lzw_failed, 0);
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        sink_harness::reset();
        ASSERT_EQ(lzw_begin(&sink), 1);
        for (std::size_t i = 0; i < cut; ++i) sink(stream[i]);
        // Between two cycles the writer reopens its file; the table is
        // reserved again at no cost and the decoder stays hooked.
        ASSERT_EQ(lzw_reserve_table(), 1);
        const ByteSink held = sink;
        sink = held;
        for (std::size_t i = cut; i < stream.size(); ++i) sink(stream[i]);
        ASSERT_EQ(sink_harness::written, whole) << "cut at " << cut;
    }
}

} // namespace
