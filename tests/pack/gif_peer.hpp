// giflib as a peer of our packer and decoder: GIF images (minimum code
// size 8) written and read in memory, and their LZW code streams taken out
// of or put into the image's sub-blocks.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace gif_peer {

// Image size in pixels. The rows are stored one after another without gaps, so pixel buffers hold
// width * height bytes.
struct Shape {
    int width;
    int height;
};

// A picture at least n pixels large, rows of at most 4096.
inline Shape shape_for(std::size_t n) {
    // The lower bound of 1 keeps the division below from dividing by zero. For 70000 bytes the
    // width is 4096 and the height (70000 + 4095) / 4096 = 18, which makes 73728 pixels.
    const int width = static_cast<int>(std::clamp<std::size_t>(n, 1, 4096));
    return {width, static_cast<int>((n + width - 1) / width)};
}

// Fills the last row with zeros so that the data covers the whole image. Callers must compare
// decoded output with the padded data, not with the original input.
inline std::vector<std::uint8_t> padded(std::vector<std::uint8_t> data, Shape s) {
    data.resize(static_cast<std::size_t>(s.width) * s.height, 0);
    return data;
}

// Output callback for giflib: UserData is the vector given to EGifOpen, and returning n reports
// that the whole block was taken.
inline int write_to_vector(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

// pixels.size() must be width * height.
inline std::vector<std::uint8_t> encode_gif(std::vector<std::uint8_t> pixels, Shape s) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_to_vector, &error);
    if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    // A grey ramp, the same table wrap_code_stream writes. 256 colours mean eight bits a pixel,
    // which leads to the minimum code size of 8 that code_stream_of insists on.
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i),
                          static_cast<GifByteType>(i)};
    // ok keeps the first failure: the && chain and the loop condition skip the remaining giflib
    // calls after it.
    bool ok = EGifPutScreenDesc(gif, s.width, s.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, s.width, s.height, false, nullptr) == GIF_OK;
    for (int row = 0; ok && row < s.height; ++row)
        ok = EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(row) * s.width, s.width) ==
             GIF_OK;
    GifFreeMapObject(map);
    // The close stands first in the condition so that it runs even when ok is already false.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        throw std::runtime_error("giflib encode failed");
    return out;
}

// The bare code stream of the first image: its sub-blocks joined.
inline std::vector<std::uint8_t> code_stream_of(const std::vector<std::uint8_t>& gif) {
    // Skips the 6-byte signature and the 7-byte screen descriptor.
    std::size_t at = 6 + 7;
    if (gif.size() < at) throw std::runtime_error("not a GIF");
    // Bit 7 of the flags announces a global colour table, and the low three bits give its size.
    // With a value of 7 it takes 3 << 8 = 768 bytes, so the next block starts at 781.
    if (gif[10] & 0x80) at += 3u << ((gif[10] & 7) + 1);
    while (at < gif.size() && gif[at] == 0x21) { // extensions
        // Passes the introducer and the label, then hops over sub-blocks, each a length byte and
        // that many data bytes, until the zero length that ends them.
        at += 2;
        while (at < gif.size() && gif[at] != 0) at += gif[at] + 1u;
        ++at;
    }
    // An image descriptor is 10 bytes long with its flags in the last one; a local colour table
    // may follow it.
    if (at + 10 > gif.size() || gif[at] != 0x2C) throw std::runtime_error("no image");
    const std::uint8_t packed = gif[at + 9];
    at += 10;
    if (packed & 0x80) at += 3u << ((packed & 7) + 1);
    // at() throws if the data ends here. Another code size would change the clear and end codes
    // and the first width, which read_codes fixes at 256, 257 and 9 bits.
    if (gif.at(at) != 8) throw std::runtime_error("minimum code size is not 8");
    ++at;
    std::vector<std::uint8_t> stream;
    while (at < gif.size() && gif[at] != 0) {
        const std::size_t n = gif[at++];
        stream.insert(stream.end(), gif.begin() + at, gif.begin() + at + n);
        at += n;
    }
    return stream;
}

// GIF numbers have the low byte first: 4096 becomes 0x00, 0x10.
inline void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A GIF89a with a grey 256-colour table around a code stream.
inline std::vector<std::uint8_t> wrap_code_stream(const std::vector<std::uint8_t>& stream,
                                                  Shape s) {
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    put16(gif, s.width);
    put16(gif, s.height);
    // 0xF7 sets the global table bit and the size value 7, for the 256 entries that follow.
    gif.insert(gif.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) gif.insert(gif.end(), 3, static_cast<std::uint8_t>(i));
    gif.push_back(0x2C);
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, s.width);
    put16(gif, s.height);
    gif.push_back(0);
    gif.push_back(8);
    // A sub-block's length is a single byte, so the stream is cut into pieces of up to 255: 600
    // bytes become 255, 255 and 90. The zero byte after the loop ends the chain.
    for (std::size_t at = 0; at < stream.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, stream.size() - at);
        gif.push_back(static_cast<std::uint8_t>(n));
        gif.insert(gif.end(), stream.begin() + at, stream.begin() + at + n);
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    return gif;
}

// Reading position in a GIF that the caller keeps alive. at never passes the end, so the remaining
// size cannot wrap below zero.
struct MemoryReader {
    const std::vector<std::uint8_t>* gif;
    std::size_t at;
};

// Input callback for giflib. Near the end it hands out what is left and returns that smaller
// count, and after that 0.
inline int read_from_memory(GifFileType* gif, GifByteType* buf, int n) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t take = std::min<std::size_t>(n, r->gif->size() - r->at);
    std::memcpy(buf, r->gif->data() + r->at, take);
    r->at += take;
    return static_cast<int>(take);
}

// Decodes the first image row by row with DGifGetLine; false on any error.
inline bool decode_gif(const std::vector<std::uint8_t>& gif, std::vector<std::uint8_t>& pixels) {
    MemoryReader reader{&gif, 0};
    int error = 0;
    GifFileType* g = DGifOpen(&reader, read_from_memory, &error);
    if (g == nullptr) return false;
    GifRecordType type;
    bool ok = false;
    while (DGifGetRecordType(g, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        // Stops at anything but an image, so a GIF with an extension ahead of its image gives
        // false, as does one without an image.
        if (type != IMAGE_DESC_RECORD_TYPE) break;
        if (DGifGetImageDesc(g) != GIF_OK) break;
        const int w = g->Image.Width, h = g->Image.Height;
        pixels.resize(static_cast<std::size_t>(w) * h);
        ok = true;
        for (int row = 0; ok && row < h; ++row)
            ok = DGifGetLine(g, pixels.data() + static_cast<std::size_t>(row) * w, w) == GIF_OK;
        break;
    }
    DGifCloseFile(g, &error);
    return ok;
}

} // namespace gif_peer
