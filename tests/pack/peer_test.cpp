/*
 * Exchanges LZW streams with giflib in both directions, so that a mistake shared by our packer and
 * decoder cannot hide as it could in a plain round trip. Inputs are padded to a full image first,
 * and gif_peer takes the code stream out of a GIF or wraps one around it.
 */
#include "code_reader.hpp"
#include "gif_peer.hpp"
#include "pack/lzw_encoder.hpp"
#include "pack/unpacker.hpp"
#include "sample_data.hpp"

#include <gtest/gtest.h>

using namespace tl5pack;

namespace {

TEST(PeerStreams, GiflibStreamsDecodeWithOurDecoder) {
    for (const auto& input : sample_inputs()) {
        const auto shape = gif_peer::shape_for(input.bytes.size());
        const auto pixels = gif_peer::padded(input.bytes, shape);
        // The decoder gets the bare codes, without GIF framing or sub-block lengths.
        const auto stream = gif_peer::code_stream_of(gif_peer::encode_gif(pixels, shape));
        MemoryOutput out;
        ASSERT_EQ(Unpacker::run(stream, out), UnpackStatus::Ok) << input.name;
        EXPECT_TRUE(out.bytes == pixels) << input.name;
    }
}

TEST(PeerStreams, GiflibStreamsThatFillTheTable) {
    // Long enough to use every code more than once between giflib's clears.
    const auto data = sample_content(ContentKind::Random, "giflib full", 120000);
    const auto shape = gif_peer::shape_for(data.size());
    const auto pixels = gif_peer::padded(data, shape);
    const auto stream = gif_peer::code_stream_of(gif_peer::encode_gif(pixels, shape));
    const ReadCodes codes = read_codes(stream);
    int clears = 0;
    std::uint16_t highest = 0;
    for (auto c : codes.codes) {
        clears += c == 256;
        highest = std::max(highest, c);
    }
    // These two checks make sure that the stream really reaches a full table; without them a
    // decoder fault there could go untested.
    ASSERT_GE(clears, 10);
    EXPECT_GE(highest, 4000); // twelve-bit codes near the top of the table
    MemoryOutput out;
    ASSERT_EQ(Unpacker::run(stream, out), UnpackStatus::Ok);
    EXPECT_TRUE(out.bytes == pixels);
}

TEST(PeerStreams, OurStreamsDecodeWithGiflib) {
    for (const auto& input : sample_inputs()) {
        const auto shape = gif_peer::shape_for(input.bytes.size());
        const auto pixels = gif_peer::padded(input.bytes, shape);
        // The image has exactly as many pixels as were packed, so giflib must find neither too few
        // nor too many.
        const auto gif = gif_peer::wrap_code_stream(LzwEncoder::pack(pixels), shape);
        std::vector<std::uint8_t> decoded;
        ASSERT_TRUE(gif_peer::decode_gif(gif, decoded)) << input.name;
        EXPECT_TRUE(decoded == pixels) << input.name;
    }
}

} // namespace
