// CLI11's help layout with the option descriptions wrapped to 80 columns,
// so that --help reads on a terminal.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace cli {

// Breaks text at blanks into lines of at most width characters (a longer
// word gets a line of its own).
std::string wrap_text(const std::string& text, std::size_t width);

class HelpFormatter : public CLI::Formatter {
  public:
    static constexpr std::size_t LINE_WIDTH = 80;
    static constexpr std::size_t NAME_COLUMN = 30;

    HelpFormatter();
    std::string make_option_desc(const CLI::Option* option) const override;
};

} // namespace cli
