/*
 * Writes a series of pictures as a looping GIF, storing only what changes. write_gif opens the
 * file and settles errors and cleanup, while put_all does the drawing: it asks for a picture,
 * turns it into palette indices, finds the rectangle that differs from the picture before and
 * hands that to put_frame. Since a frame is painted over what is already on screen, the frames
 * depend on their order, and the pictures must all have the size of the first.
 */
#include "gif_file.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace shot {

namespace {

constexpr int COLOURS = 16;

// A picture as indices into the VGA palette.
std::vector<GifByteType> indices(const Picture& p) {
    std::array<Rgb, COLOURS> palette;
    for (int i = 0; i < COLOURS; ++i) palette[static_cast<std::size_t>(i)] = vga_colour(i);
    std::vector<GifByteType> out(static_cast<std::size_t>(p.width) * p.height);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Rgb c = {p.rgb[3 * i], p.rgb[3 * i + 1], p.rgb[3 * i + 2]};
        for (int k = 0; k < COLOURS; ++k)
            if (palette[static_cast<std::size_t>(k)] == c) out[i] = static_cast<GifByteType>(k);
    }
    return out;
}

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; empty when none.
Box changed(const std::vector<GifByteType>& before, const std::vector<GifByteType>& after,
            int width, int height) {
    // The bounds start inside out, so the first differing pixel sets all four; right stays -1 when
    // nothing differs.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (before[i] == after[i]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    // right and bottom are inclusive, hence the + 1: differences in columns 8 to 15 and rows 16 to
    // 31 give {8, 16, 8, 16}.
    return {left, top, right - left + 1, bottom - top + 1};
}

// GIF delays are in hundredths of a second.
bool put_frame(GifFileType* gif, const std::vector<GifByteType>& pixels, int width, const Box& box,
               std::int64_t show_ms) {
    // The control block goes out before the image descriptor because it applies to the image that
    // follows it.
    GraphicsControlBlock gcb{};
    // The frame stays on screen when the next one comes, which is what lets the next one hold just
    // its changed rectangle.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    // Rounded to the nearest hundredth: 1004 ms gives 100, 1005 ms gives 101. The field has 16
    // bits, hence the cap.
    gcb.DelayTime = static_cast<int>(std::min<std::int64_t>((show_ms + 5) / 10, 65535));
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) != GIF_OK ||
        EGifPutImageDesc(gif, box.left, box.top, box.width, box.height, false, nullptr) != GIF_OK)
        return false;
    // giflib takes the line through a non-const pointer, so it gets a copy; pixels must stay as it
    // is for the next comparison.
    std::vector<GifByteType> line(static_cast<std::size_t>(box.width));
    for (int y = box.top; y < box.top + box.height; ++y) {
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + box.left;
        std::copy(row, row + box.width, line.begin());
        if (EGifPutLine(gif, line.data(), box.width) != GIF_OK) return false;
    }
    return true;
}

// The loop for ever that browsers read from the NETSCAPE2.0 block.
bool put_loop(GifFileType* gif) {
    // The block length given below is 11, which leaves out the terminating zero of this string.
    static const GifByteType NAME[] = "NETSCAPE2.0";
    // Sub-block number 1, then the repeat count with its low byte first; a count of 0 means
    // without end.
    static const GifByteType FOREVER[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, NAME) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, FOREVER) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool put_all(GifFileType* gif, const std::vector<std::int64_t>& show_ms,
             const std::function<Picture(std::size_t)>& picture) {
    // Drawn ahead of the loop because the screen descriptor needs its size; the loop uses it again
    // for frame 0 instead of drawing it twice.
    Picture first = picture(0);
    const int width = first.width, height = first.height;
    std::array<GifColorType, COLOURS> colours{};
    for (int i = 0; i < COLOURS; ++i) {
        const Rgb c = vga_colour(i);
        colours[static_cast<std::size_t>(i)] = {c[0], c[1], c[2]};
    }
    ColorMapObject* map = GifMakeMapObject(COLOURS, colours.data());
    if (map == nullptr) return false;
    // Chooses GIF89a, which the control and loop extensions need. It has to come before the screen
    // descriptor, which writes the file's header.
    EGifSetGifVersion(gif, true);
    const bool described = EGifPutScreenDesc(gif, width, height, 4, 0, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    if (!described || !put_loop(gif)) return false;
    std::vector<GifByteType> shown;
    for (std::size_t i = 0; i < show_ms.size(); ++i) {
        std::vector<GifByteType> pixels = indices(i == 0 ? first : picture(i));
        // shown is still empty at the first frame, which is therefore stored whole.
        Box box = shown.empty() ? Box{0, 0, width, height} : changed(shown, pixels, width, height);
        // An unchanged picture still needs a frame to carry its time, so its top left pixel is
        // written again with the value it already has.
        if (box.width == 0) box = {0, 0, 1, 1}; // a GIF image holds one pixel at least
        if (!put_frame(gif, pixels, width, box, show_ms[i])) return false;
        shown = std::move(pixels);
    }
    return true;
}

} // namespace

bool write_gif(const std::string& path, const std::vector<std::int64_t>& show_ms,
               const std::function<Picture(std::size_t)>& picture, std::string& error) {
    if (show_ms.empty()) {
        error = path + ": no pictures to animate";
        return false;
    }
    // Opened here rather than by giflib, which makes the file private.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    int code = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &code);
    if (gif == nullptr) {
        ::close(fd);
        std::remove(path.c_str());
        error = path + ": " + GifErrorString(code);
        return false;
    }
    bool ok = put_all(gif, show_ms, picture);
    // Read before the close below, which frees gif.
    if (!ok) code = gif->Error;
    int close_code = 0;
    // Closing also writes the end of the file, so it can fail by itself. It runs in either case,
    // but its code counts only when nothing failed earlier.
    if (EGifCloseFile(gif, &close_code) != GIF_OK && ok) {
        ok = false;
        code = close_code;
    }
    if (!ok) {
        // The text can be null: put_all may stop without an error recorded in gif, as when the
        // colour map cannot be made.
        const char* why = GifErrorString(code);
        error = path + ": the animation could not be written" +
                (why != nullptr ? std::string(" (") + why + ")" : std::string());
        std::remove(path.c_str());
    }
    return ok;
}

} // namespace shot
