// tl5shot: a screen log drawn: one record as a PNG picture of the VGA text
// screen, or the whole log as an animated GIF or an asciicast recording.
#include "cast_file.hpp"
#include "cli/command_line.hpp"
#include "cli/printable.hpp"
#include "console_font.hpp"
#include "gif_file.hpp"
#include "pacing.hpp"
#include "png_file.hpp"
#include "screen_picture.hpp"
#include "screen_record.hpp"

#include <optional>
#include <string>
#include <vector>

namespace {

// The defaults and exit codes in the help are plain prose, so a change to the code's values has to
// be made here too.
constexpr const char* FOOTER =
    R"(OUT.png: one record (the last without --seq), as a VGA text mode shows
it: 8 x 16 glyphs of the console fonts that console-setup installs, the 16
colours of the attribute bytes (bit 7 blinks), the underline cursor where
the record has it. OUT.gif: every screen of the log drawn so, in a loop.
OUT.cast: every screen as an asciicast v2 recording (asciinema play, cat).
In both, each screen shows from its record's time ("ms") on, for at least
--shortest and at most --longest.

Exit status:
  0     the picture is written
  1     the log or a font cannot be read, or the record is not there
  64    unusable command line (one line says what is wrong)

Example:
  tl5ins --headless --keys "Up Enter" --screen-log screens.jsonl
  tl5shot screens.jsonl destination.png
  draws the last screen of that run (the question after the version one);
  tl5shot screens.jsonl run.gif draws the whole run.
)";

// Chosen from the ending of OUT alone; it decides which options are allowed and which writer runs.
enum class Kind { Png, Gif, Cast };

struct Options {
    std::string log, out;
    Kind kind = Kind::Png;
    // Empty means the last record of the log.
    std::optional<unsigned> seq;
    int width = 640;
    std::string phase = "on";
    std::vector<std::string> fonts;
    // Starts with the defaults of shot::Pace, which the help texts of --shortest and --longest
    // repeat as numbers.
    shot::Pace pace;
};

// The string must be longer than the ending, so a bare ".png" is refused as a name. Case counts:
// "A.PNG" does not match ".png".
bool ends_with(const std::string& s, const std::string& end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The checks attached to the options look at one value at a time; rules that join two options are
// tested after cli::parse has filled the fields, and throw cli::UsageError.
Options parse_command_line(int argc, const char* const* argv) {
    CLI::App app("A screen log as a PNG picture, a GIF animation or an asciicast", "tl5shot");
    cli::set_up(app);
    app.footer(FOOTER);
    Options o;
    app.add_option("LOG", o.log, "the screen log (tl5ins --screen-log)")->required();
    app.add_option("OUT", o.out, "the file to write: .png, .gif or .cast")->required();
    app.add_option("--seq", o.seq, "the record's seq (default: the last record; .png only)")
        ->type_name("N");
    app.add_option("--width", o.width, "640 (8-pixel cells) or 720 (9-pixel cells)")
        ->check(CLI::IsMember({640, 720}));
    app.add_option("--blink", o.phase, "blink phase drawn: on, or off (blinking text hidden)")
        ->check(CLI::IsMember({"on", "off"}));
    // Each --font takes a single value and may be repeated. Without allow_extra_args(false) a
    // vector option would also swallow the LOG and OUT that follow it.
    app.add_option("--font", o.fonts,
                   "8 x 16 PSF font(s) to take glyphs from, in order (default the "
                   "console-setup VGA fonts)")
        ->type_name("F")
        ->allow_extra_args(false);
    app.add_option("--shortest", o.pace.shortest_ms,
                   "each screen of a .gif or .cast shows this long at least (default 1000)")
        ->type_name("MS")
        ->check(CLI::Range(10, 600000));
    app.add_option("--longest", o.pace.longest_ms, "and this long at most (default 5000)")
        ->type_name("MS")
        ->check(CLI::Range(10, 600000));
    cli::parse(app, argc, argv);
    // Png is the default of kind, so the last branch has only to refuse other endings.
    if (ends_with(o.out, ".gif"))
        o.kind = Kind::Gif;
    else if (ends_with(o.out, ".cast"))
        o.kind = Kind::Cast;
    else if (!ends_with(o.out, ".png"))
        throw cli::UsageError(o.out + ": OUT must end in .png, .gif or .cast");
    if (o.seq && o.kind != Kind::Png)
        throw cli::UsageError("--seq: a .gif or .cast holds every record; --seq is for a .png");
    // scenes() passes the two to std::clamp, which is undefined when the lower bound exceeds the
    // upper. Equal values are fine and space the scenes evenly.
    if (o.pace.shortest_ms > o.pace.longest_ms)
        throw cli::UsageError("--shortest " + std::to_string(o.pace.shortest_ms) +
                              " is longer than --longest " + std::to_string(o.pace.longest_ms));
    return o;
}

int failed(const std::string& message) {
    cli::print_error("tl5shot", message);
    return cli::STATUS_FAILED;
}

// Fonts given with --font replace the default ones rather than adding to them, and their order is
// the order of the glyph search. The first font that fails ends the loading.
bool load_font(const Options& o, shot::ConsoleFont& font, std::string& error) {
    for (const std::string& f : o.fonts.empty() ? shot::ConsoleFont::default_files() : o.fonts)
        if (!font.add(f, error)) return false;
    return true;
}

shot::DrawOptions draw_options(const Options& o) {
    shot::DrawOptions draw;
    // 640 / 80 gives 8 pixels and 720 / 80 gives 9, the two widths that --width lets through.
    draw.cell_width = o.width / shot::COLS;
    draw.blink_on = o.phase == "on";
    return draw;
}

// The font and the record are both loaded before the output is touched, so a fault in either
// leaves an existing OUT as it was.
int write_png(const Options& o) {
    shot::ConsoleFont font;
    std::string error;
    if (!load_font(o, font, error)) return failed(error);
    shot::ScreenRecord record;
    if (!shot::read_record(o.log, o.seq, record, error)) return failed(error);
    if (!shot::write_png(o.out, shot::draw_screen(record, font, draw_options(o)), error))
        return failed(error);
    return cli::STATUS_OK;
}

// Each scene shows until the next one begins; the last one as long as
// any may, before the animation begins again.
int write_animation(const Options& o) {
    std::string error;
    // The scenes hold pointers into this vector, so it must outlive them and must not grow or
    // shrink once they are made.
    std::vector<shot::ScreenRecord> records;
    if (!shot::read_records(o.log, records, error)) return failed(error);
    const std::vector<shot::Scene> scenes = shot::scenes(records, o.pace);
    // A recording holds text and needs no glyphs, so it is written before the fonts are loaded and
    // works without them.
    if (o.kind == Kind::Cast)
        return shot::write_cast(o.out, scenes, error) ? cli::STATUS_OK : failed(error);
    shot::ConsoleFont font;
    if (!load_font(o, font, error)) return failed(error);
    // Scenes beginning at 0, 1000 and 3500 with a longest time of 5000 give 1000, 2500 and 5000.
    // There is at least one scene, since read_records fails on a log without records.
    std::vector<std::int64_t> show_ms;
    for (std::size_t i = 0; i < scenes.size(); ++i)
        show_ms.push_back(
            (i + 1 < scenes.size() ? scenes[i + 1].at_ms : scenes[i].at_ms + o.pace.longest_ms) -
            scenes[i].at_ms);
    // Draws a picture only when write_gif asks for it, so a long log does not keep every picture
    // in memory. The captured references hold because the calls come before write_gif returns.
    const auto picture = [&](std::size_t i) {
        return shot::draw_screen(*scenes[i].record, font, draw_options(o));
    };
    return shot::write_gif(o.out, show_ms, picture, error) ? cli::STATUS_OK : failed(error);
}

} // namespace

int main(int argc, char** argv) {
    // Parsing happens inside the lambda so that a cli::UsageError passes through cli::run_main.
    return cli::run_main("tl5shot", [&] {
        const Options o = parse_command_line(argc, argv);
        return o.kind == Kind::Png ? write_png(o) : write_animation(o);
    });
}
