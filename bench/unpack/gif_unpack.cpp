// giflib's side of the whole-process comparison: decodes the first image of
// a GIF row by row with DGifGetLine and writes its pixels to a file, as
// tl5pack unpack writes what it decodes. Usage: bench_gif_unpack IN OUT
#include <gif_lib.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bench_gif_unpack IN OUT\n", stderr);
        return 2;
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(argv[1], &error);
    if (gif == nullptr) {
        std::fprintf(stderr, "bench_gif_unpack: %s: %s\n", argv[1], GifErrorString(error));
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    bool ok = out != nullptr;
    GifRecordType type;
    while (ok && DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) {
            ok = false;
            break;
        }
        std::vector<GifPixelType> row(static_cast<std::size_t>(gif->Image.Width));
        for (int y = 0; ok && y < gif->Image.Height; ++y)
            ok = DGifGetLine(gif, row.data(), gif->Image.Width) == GIF_OK &&
                 std::fwrite(row.data(), 1, row.size(), out) == row.size();
        break;
    }
    DGifCloseFile(gif, &error);
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "bench_gif_unpack: %s: cannot decode\n", argv[1]);
    return ok ? 0 : 1;
}
