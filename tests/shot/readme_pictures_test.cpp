// The README's pictures in docs/screens are what the program shows now:
// each is drawn again from its headless run (the build's own script) and
// compared pixel by pixel, so that another libpng or zlib that packs the
// same pixels differently changes nothing.
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tool_run.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

const std::string SOURCE = TL5_SOURCE_DIR;
const std::string BUILD = TL5_BUILD_DIR;
// BUILD inside this text is a word for the reader to replace, not the constant above.
const std::string UPDATE = "cmake --build BUILD --target tl5_screens_update draws them again";

struct Entry {
    std::string name, keys, free;
};

std::vector<Entry> readme_pictures() {
    std::ifstream in(SOURCE + "/tools/shot/readme_pictures.txt");
    std::vector<Entry> out;
    // A line is name|keys|free: "a.png|Up Enter|" gives the name "a.png", the keys "Up Enter" and
    // an empty free. Fields that are not there stay empty. If the list cannot be opened the result
    // is empty, which the test asserts against.
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        std::getline(fields, e.name, '|');
        std::getline(fields, e.keys, '|');
        std::getline(fields, e.free, '|');
        out.push_back(e);
    }
    return out;
}

// What a picture shows: its size and RGB pixels, frame by frame (one frame
// for a PNG, each one composed as a viewer shows it for a GIF), with the
// time each frame shows.
struct Shown {
    int width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> frames;
    // Runs parallel to frames, one delay for each, in hundredths of a second as GIF stores them.
    std::vector<int> delays;
};

std::optional<Shown> read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
    // The format has to be set between the two read calls: PNG_IMAGE_SIZE depends on it, and here
    // gives 3 bytes for each pixel. The row stride of 0 below means rows packed without gaps, so
    // two pictures can be compared as plain vectors.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return std::nullopt;
    return Shown{static_cast<int>(image.width), static_cast<int>(image.height), {pixels}, {0}};
}

std::optional<Shown> read_gif(const std::string& path) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr) return std::nullopt;
    std::optional<Shown> out;
    // Colours are looked up in the global colour table only, so a file without one gives no
    // picture.
    if (DGifSlurp(gif) == GIF_OK && gif->SColorMap != nullptr) {
        Shown s{gif->SWidth, gif->SHeight, {}, {}};
        // The canvas is kept from frame to frame: a frame that covers only part of the screen
        // leaves the other pixels as the frames before it drew them.
        std::vector<std::uint8_t> canvas(static_cast<std::size_t>(s.width) * s.height * 3, 0);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const GifImageDesc& d = image.ImageDesc;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const GifColorType c =
                        gif->SColorMap->Colors[image.RasterBits[y * d.Width + x]];
                    // The frame's offset moves its pixels on the canvas. With a width of 640, Top
                    // 16 and Left 8, the pixel x = 2, y = 0 starts at (16 * 640 + 8 + 2) * 3 =
                    // 30750.
                    const std::size_t at =
                        (static_cast<std::size_t>(d.Top + y) * s.width + d.Left + x) * 3;
                    canvas[at] = c.Red;
                    canvas[at + 1] = c.Green;
                    canvas[at + 2] = c.Blue;
                }
            s.frames.push_back(canvas);
            // Zeroed first, so a frame without a graphics control extension counts as delay 0.
            GraphicsControlBlock gcb{};
            DGifSavedExtensionToGCB(gif, i, &gcb);
            s.delays.push_back(gcb.DelayTime);
        }
        out = s;
    }
    // Reached whether or not the decoding worked, so the handle is closed on both paths.
    DGifCloseFile(gif, &code);
    return out;
}

std::optional<Shown> read_picture(const std::string& path) {
    return path.ends_with(".gif") ? read_gif(path) : read_png(path);
}

TEST(ReadmePictures, TheCommittedPicturesAreWhatTheProgramShows) {
    const std::vector<Entry> pictures = readme_pictures();
    ASSERT_FALSE(pictures.empty());
    for (const Entry& e : pictures) {
        SCOPED_TRACE(e.name);
        tl5test::TempDir dir;
        // CMake takes the -D values for a script only if they stand before -P. Each picture gets a
        // fresh directory, so no run sees the files of another.
        const auto drawn = tl5test::run_tool(
            TL5_CMAKE, {"-DHOST=" + tl5test::host_program(), "-DSHOT=" + BUILD + "/tl5shot",
                        "-DDISKS=" + BUILD + "/dist/high", "-DWORK=" + (dir / "run"),
                        "-DKEYS=" + e.keys, "-DFREE=" + e.free, "-DOUT=" + (dir / e.name), "-P",
                        SOURCE + "/tools/shot/screen_picture.cmake"});
        ASSERT_EQ(drawn.status, 0) << drawn.out << drawn.err;
        const auto now = read_picture(dir / e.name);
        ASSERT_TRUE(now) << "the new picture cannot be read";
        const auto committed = read_picture(SOURCE + "/docs/screens/" + e.name);
        ASSERT_TRUE(committed) << "docs/screens/" << e.name << " is missing; " << UPDATE;
        // Size and frame count are asserted first, as the loop below indexes both pictures with
        // the same f. A failed ASSERT ends the whole test, so the pictures after it are not
        // compared.
        ASSERT_EQ(committed->width, now->width) << UPDATE;
        ASSERT_EQ(committed->height, now->height) << UPDATE;
        ASSERT_EQ(committed->frames.size(), now->frames.size())
            << "docs/screens/" << e.name << " has another number of frames; " << UPDATE;
        for (std::size_t f = 0; f < now->frames.size(); ++f) {
            // Compared as a bool, so that a failure prints the text below instead of pixel bytes.
            EXPECT_TRUE(committed->frames[f] == now->frames[f])
                << "docs/screens/" << e.name << " differs from what the program shows now (frame "
                << f + 1 << "); " << UPDATE;
            EXPECT_EQ(committed->delays[f], now->delays[f]) << "frame " << f + 1 << "; " << UPDATE;
        }
    }
}

} // namespace
