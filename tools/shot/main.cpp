// tl5shot: a record of the screen log as a PNG picture of the VGA text screen.
#include "cli/command_line.hpp"
#include "cli/printable.hpp"
#include "console_font.hpp"
#include "png_file.hpp"
#include "screen_picture.hpp"
#include "screen_record.hpp"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* FOOTER =
    R"(The record is drawn as a VGA text mode shows it: 8 x 16 glyphs of the
console fonts that console-setup installs, the 16 colours of the attribute
bytes (bit 7 blinks), the underline cursor where the record has it.

Exit status:
  0     the picture is written
  1     the log or a font cannot be read, or the record is not there
  64    unusable command line (one line says what is wrong)

Example:
  tl5ins --headless --keys "Up Enter" --screen-log screens.jsonl
  tl5shot screens.jsonl destination.png
  draws the last screen of that run (the question after the version one).
)";

// The initial values are the defaults of options left out. seq is optional so that an explicit 0
// differs from no choice, which selects the last record.
struct Options {
    std::string log, out;
    std::optional<unsigned> seq;
    int width = 640;
    std::string phase = "on";
    std::vector<std::string> fonts;
};

Options parse_command_line(int argc, const char* const* argv) {
    CLI::App app("A screen log record as a PNG picture of the VGA text screen", "tl5shot");
    cli::set_up(app);
    app.footer(FOOTER);
    Options o;
    app.add_option("LOG", o.log, "the screen log (tl5ins --screen-log)")->required();
    app.add_option("OUT", o.out, "the PNG file to write")->required();
    app.add_option("--seq", o.seq, "the record's seq (default: the last record)")->type_name("N");
    // Only these two widths pass, and main relies on that when it divides by the 80 columns.
    app.add_option("--width", o.width, "640 (8-pixel cells) or 720 (9-pixel cells)")
        ->check(CLI::IsMember({640, 720}));
    app.add_option("--blink", o.phase, "blink phase drawn: on, or off (blinking text hidden)")
        ->check(CLI::IsMember({"on", "off"}));
    // Each --font takes a single value and may be repeated. Without allow_extra_args(false) the
    // option would also swallow the LOG and OUT arguments that follow it.
    app.add_option("--font", o.fonts,
                   "8 x 16 PSF font(s) to take glyphs from, in order (default the "
                   "console-setup VGA fonts)")
        ->type_name("F")
        ->allow_extra_args(false);
    cli::parse(app, argc, argv);
    return o;
}

// Returns the failure status, so that main can report and leave in one statement.
int failed(const std::string& message) {
    cli::print_error("tl5shot", message);
    return cli::STATUS_FAILED;
}

} // namespace

int main(int argc, char** argv) {
    // Parsing happens inside the callable too, so an exception from it passes through run_main.
    return cli::run_main("tl5shot", [&] {
        const Options o = parse_command_line(argc, argv);
        shot::ConsoleFont font;
        std::string error;
        // Fonts given on the command line replace the default ones instead of adding to them. The
        // order matters, as earlier fonts are searched first, and one unreadable font ends the
        // run.
        for (const std::string& f : o.fonts.empty() ? shot::ConsoleFont::default_files() : o.fonts)
            if (!font.add(f, error)) return failed(error);
        shot::ScreenRecord record;
        if (!shot::read_record(o.log, o.seq, record, error)) return failed(error);
        shot::DrawOptions draw;
        // 640 / 80 gives cells 8 pixels wide, 720 / 80 gives 9.
        draw.cell_width = o.width / shot::COLS;
        draw.blink_on = o.phase == "on";
        // The picture is drawn in full before write_png opens the output, so a bad log or font
        // leaves an existing file untouched.
        if (!shot::write_png(o.out, shot::draw_screen(record, font, draw), error))
            return failed(error);
        return cli::STATUS_OK;
    });
}
