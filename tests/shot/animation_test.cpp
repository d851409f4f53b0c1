// tl5shot LOG OUT.gif: every screen of a run, paced by the records' times,
// read back with giflib (its library and its giftext program).
#include "shot/console_font.hpp"
#include "shot/pacing.hpp"
#include "shot/screen_picture.hpp"
#include "shot/screen_record.hpp"
#include "support/host_run.hpp"
#include "support/tmux.hpp"
#include "support/tool_run.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Apart from the mark and the time the records are alike, so two with the same mark make the same
// picture.
shot::ScreenRecord record(char32_t mark, std::int64_t ms) {
    shot::ScreenRecord r;
    r.text.fill(U' ');
    r.attr.fill(0x07);
    r.text[0] = mark;
    r.ms = ms;
    return r;
}

// On the virtual clock many screens share one time; a person may think
// for a minute.
TEST(Pacing, EachScreenShowsAtLeastTheShortestAndAtMostTheLongestTime) {
    // The times cover a gap of 0 ms, a short one of 300, a long one of 83700, and one of 3000 that
    // already lies within the limits.
    std::vector<shot::ScreenRecord> records = {
        record(U'a', 6000), record(U'a', 6000), // the same screen again: no scene of its own
        record(U'b', 6000), record(U'c', 6300), record(U'd', 90000), record(U'e', 93000),
    };
    records.push_back(records.back());
    records.back().cursor_col = 7; // a hidden cursor that moved shows nothing new
    records.push_back(records.back());
    // Now the cursor shows, so the picture differs from the one before although the text and the
    // time are the same.
    records.back().cursor_visible = true;
    records.back().ms = 93000;
    const auto scenes = shot::scenes(records, {.shortest_ms = 1000, .longest_ms = 5000});
    std::vector<std::int64_t> at;
    std::u32string marks;
    for (const auto& s : scenes) {
        at.push_back(s.at_ms);
        marks += s.record->text[0];
    }
    // The second e is the screen with the visible cursor; the repeated a and the moved hidden
    // cursor are missing.
    EXPECT_EQ(marks, U"abcdee");
    // Scenes start at 0 and each gap is clamped: 0 to 1000, 300 to 1000, 83700 to 5000, 3000 kept,
    // 0 to 1000. The sums are 1000, 2000, 7000, 10000 and 11000.
    EXPECT_EQ(at, (std::vector<std::int64_t>{0, 1000, 2000, 7000, 10000, 11000}));
}

// The pixels of each image laid over the ones before, as a viewer shows them.
std::vector<std::vector<GifByteType>> composites(GifFileType* gif) {
    std::vector<std::vector<GifByteType>> out;
    // Holds colour indices, not colours, and is kept from image to image, because an image may
    // cover only the rectangle that changed. Each pixel of an image overwrites the canvas, so this
    // works only for images without transparent pixels.
    std::vector<GifByteType> canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                canvas[static_cast<std::size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
                    gif->SavedImages[i].RasterBits[y * d.Width + x];
        out.push_back(canvas);
    }
    return out;
}

// Runs an installation, lets tl5shot turn its log into a GIF, then draws the same scenes directly
// and compares them with the decoded images pixel by pixel.
TEST(Animation, AWholeInstallationAsAGifThatGiflibReads) {
    auto r = tl5test::run_host({}, "Up Enter Enter Enter Enter Enter 'COM2' Enter Enter disk A:2 "
                                   "Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::string work = r.dir->path();
    const auto drawn = tl5test::run_tool("tl5shot", {"screen-log.jsonl", "run.gif"}, work);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    if (tl5test::run_command("command -v giftext").empty())
        GTEST_SKIP() << "giflib-tools is not installed";
    EXPECT_NE(tl5test::run_command("giftext '" + work + "/run.gif'").find("Image #"),
              std::string::npos);

    int code = 0;
    GifFileType* gif = DGifOpenFileName((work + "/run.gif").c_str(), &code);
    ASSERT_NE(gif, nullptr) << GifErrorString(code);
    // Opening reads only the header; DGifSlurp() decodes the images and fills ImageCount and
    // SavedImages, which the checks below rely on.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 400);

    std::vector<shot::ScreenRecord> records;
    std::string error;
    ASSERT_TRUE(shot::read_records(work + "/screen-log.jsonl", records, error)) << error;
    // Default pacing, as in the tl5shot call above, which passes no options; with other limits the
    // delays checked below would not fit.
    const auto scenes = shot::scenes(records, {});
    ASSERT_EQ(gif->ImageCount, static_cast<int>(scenes.size()));
    EXPECT_GT(gif->ImageCount, 10);
    shot::ConsoleFont font;
    for (const std::string& f : shot::ConsoleFont::default_files()) ASSERT_TRUE(font.add(f, error));
    const auto shown = composites(gif);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const shot::Picture want =
            shot::draw_screen(*scenes[static_cast<std::size_t>(i)].record, font, {});
        // Indices are looked up in the global colour map only, so an image with a map of its own
        // would be compared in the wrong colours.
        const ColorMapObject* map = gif->SColorMap;
        std::size_t differ = 0;
        // Adds one for each pixel with a wrong channel, so a bad frame gives a single message with
        // its count instead of one per pixel.
        for (std::size_t p = 0; p < shown[static_cast<std::size_t>(i)].size(); ++p) {
            const GifColorType c = map->Colors[shown[static_cast<std::size_t>(i)][p]];
            differ += c.Red != want.rgb[3 * p] || c.Green != want.rgb[3 * p + 1] ||
                      c.Blue != want.rgb[3 * p + 2];
        }
        EXPECT_EQ(differ, 0u) << "frame " << i;
        GraphicsControlBlock gcb{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &gcb), GIF_OK);
        // A second at least, five at most; the last one holds the end.
        EXPECT_GE(gcb.DelayTime, 100) << i;
        // GIF delays are in hundredths of a second, so 100 to 500 is one to five seconds.
        EXPECT_LE(gcb.DelayTime, 500) << i;
        if (i + 1 == gif->ImageCount) {
            EXPECT_EQ(gcb.DelayTime, 500);
        }
    }
    // Frees the images and the colour map along with the file, so it has to follow the last
    // comparison.
    DGifCloseFile(gif, &code);

    // Both calls must be refused with the same status: --seq together with a GIF, and an output
    // name ending in .jpg.
    EXPECT_EQ(
        tl5test::run_tool("tl5shot", {"screen-log.jsonl", "x.gif", "--seq", "2"}, work).status, 64);
    EXPECT_EQ(tl5test::run_tool("tl5shot", {"screen-log.jsonl", "x.jpg"}, work).status, 64);
}

} // namespace
