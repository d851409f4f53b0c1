/*
 * Writes the picture through libpng and gathers failures of libpng and of closing the file in one
 * flag, which decides at the end whether the file is kept.
 */
#include "png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace shot {

bool write_png(const std::string& path, const Picture& picture, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png != nullptr && info != nullptr;
    // libpng reports an error by jumping back here with a nonzero value. The writing block is then
    // skipped and control still reaches the cleanup below.
    if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                     static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y)
            png_write_row(png, &picture.rgb[static_cast<std::size_t>(y) * picture.width * 3]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio has buffered, so a full disk may show up only here.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        error = path + ": the picture could not be written";
        std::remove(path.c_str());
    }
    return ok;
}

} // namespace shot
