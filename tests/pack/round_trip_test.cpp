/*
 * Tests LzwEncoder and Unpacker against each other and checks the stream between them code by
 * code. Data goes through pack and Unpacker::run into a ByteOutput, while read_codes splits the
 * same stream into codes to verify clears, table use and length. The later tests feed broken
 * streams and a failing output to see which status comes back.
 */
#include "code_reader.hpp"
#include "pack/lzw_encoder.hpp"
#include "pack/unpacker.hpp"
#include "sample_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tl5pack;

namespace {

TEST(PackRoundTrip, EveryInputComesBackThroughTheInstallersDecoder) {
    for (const auto& input : sample_inputs()) {
        const auto stream = LzwEncoder::pack(input.bytes);
        MemoryOutput out;
        ASSERT_EQ(Unpacker::run(stream, out), UnpackStatus::Ok) << input.name;
        EXPECT_TRUE(out.bytes == input.bytes) << input.name;
    }
}

TEST(PackRoundTrip, PiecewiseInputGivesTheSameStream) {
    const auto data = sample_content(ContentKind::Program, "pieces", 50000);
    LzwEncoder encoder;
    // Strings that cross the border between two pieces must carry over. 777 does not divide 50000,
    // so the last piece is a short one of 272 bytes.
    for (std::size_t at = 0; at < data.size(); at += 777)
        encoder.put(std::span(data).subspan(at, std::min<std::size_t>(777, data.size() - at)));
    EXPECT_EQ(encoder.finish(), LzwEncoder::pack(data));
}

TEST(PackStream, ClearFirstEndLastLiteralAfterEveryClear) {
    for (const auto& input : sample_inputs()) {
        const auto stream = LzwEncoder::pack(input.bytes);
        const ReadCodes r = read_codes(stream);
        ASSERT_TRUE(r.ended) << input.name;
        // A clear, at least one data code and the end. Empty input gives the end code alone, so it
        // must not be among sample_inputs and has its own test below.
        ASSERT_GE(r.codes.size(), 3U) << input.name;
        EXPECT_EQ(r.codes.front(), 256) << input.name;
        EXPECT_EQ(r.codes.back(), 257) << input.name;
        for (std::size_t i = 0; i + 1 < r.codes.size(); ++i)
            if (r.codes[i] == 256) {
                // The table is empty after a clear, so the next code can only be a literal. A
                // clear directly before the end code would fail here too.
                EXPECT_LT(r.codes[i + 1], 256) << input.name << " code " << i;
            }
        // Nothing follows the end code but the rest of its last byte.
        EXPECT_EQ(stream.size(), (r.bits + 7) / 8) << input.name;
    }
}

TEST(PackStream, TableFullStartsOverWithAClear) {
    // Each clear comes when the 4096 codes are in use, not before.
    const auto data = sample_content(ContentKind::Random, "full", 60000);
    const ReadCodes r = read_codes(LzwEncoder::pack(data));
    std::vector<std::size_t> clears;
    for (std::size_t i = 0; i < r.codes.size(); ++i)
        if (r.codes[i] == 256) clears.push_back(i);
    ASSERT_GE(clears.size(), 3U);
    for (std::size_t k = 1; k < clears.size(); ++k) {
        // literal + 3838 codes that add entries 258..4095, then the clear.
        EXPECT_EQ(clears[k] - clears[k - 1], 1U + 1 + 3838) << "clear " << k;
    }
}

TEST(PackStream, EmptyInputIsTheEndCodeAlone) {
    const auto stream = LzwEncoder::pack({});
    // Read low byte first this is 0x0101, whose low nine bits are 257.
    EXPECT_EQ(stream, (std::vector<std::uint8_t>{0x01, 0x01}));
    MemoryOutput out;
    EXPECT_EQ(Unpacker::run(stream, out), UnpackStatus::Ok);
    EXPECT_TRUE(out.bytes.empty());
}

TEST(Unpack, RejectsInvalidAndUnendedStreams) {
    const auto good = LzwEncoder::pack(sample_content(ContentKind::Document, "cut", 5000));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        UnpackStatus expected;
    };
    // Three bytes are enough to take away the end code, which has at most twelve bits.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
    // The bytes 00 03 02 hold the nine-bit codes 256 and 257. Four FF bytes start with code 511,
    // far above 258, the first free entry.
    const Case cases[] = {
        {"empty file", {}, UnpackStatus::NoEndCode},
        {"truncated", truncated, UnpackStatus::NoEndCode},
        {"clear then end", {0x00, 0x03, 0x02}, UnpackStatus::InvalidCode},
        {"code above next", {0xFF, 0xFF, 0xFF, 0xFF}, UnpackStatus::InvalidCode},
    };
    for (const auto& c : cases) {
        MemoryOutput out;
        EXPECT_EQ(Unpacker::run(c.stream, out), c.expected) << c.name;
    }
    // A good stream still decodes after the failures.
    MemoryOutput out;
    EXPECT_EQ(Unpacker::run(good, out), UnpackStatus::Ok);
}

TEST(Unpack, BytesAfterTheEndCodeAreKeptAsTheInstallerWritesThem) {
    auto stream = LzwEncoder::pack(std::vector<std::uint8_t>{'o', 'k'});
    // The four codes take 36 bits, so the stream is 5 bytes long. The unused bits of the fifth are
    // dropped, and the two added bytes come out unchanged after the unpacked text.
    stream.insert(stream.end(), {0x1A, 0x00});
    MemoryOutput out;
    ASSERT_EQ(Unpacker::run(stream, out), UnpackStatus::Ok);
    EXPECT_EQ(out.bytes, (std::vector<std::uint8_t>{'o', 'k', 0x1A, 0x00}));
}

// Keeps the first `room` bytes handed on, then fails.
class FailingOutput : public ByteOutput {
  public:
    explicit FailingOutput(std::size_t room) : room_(room) {}
    std::size_t kept = 0;

  protected:
    // Takes a block whole or not at all; a refused block leaves room_ and kept as they were.
    bool keep(std::span<const std::uint8_t> bytes) override {
        if (bytes.size() > room_) return false;
        room_ -= bytes.size();
        kept += bytes.size();
        return true;
    }

  private:
    std::size_t room_;
};

TEST(Unpack, WriteFailureIsReported) {
    // Fails when the output is handed on at the end, and when its buffer
    // fills in the middle of the stream.
    for (std::size_t size : {9000, 300000}) {
        const auto stream =
            LzwEncoder::pack(sample_content(ContentKind::Document, "full disk", size));
        // Room for 4000 bytes is less than the first block handed on in either case, so nothing is
        // kept. A nonzero count would mean that the output arrives in smaller blocks.
        FailingOutput out(4000);
        EXPECT_EQ(Unpacker::run(stream, out), UnpackStatus::WriteFailed) << size;
        EXPECT_EQ(out.kept, 0U) << size;
    }
}

} // namespace
