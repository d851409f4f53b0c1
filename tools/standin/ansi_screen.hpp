// The far end's screen as a bulletin board draws it: code page 437 text and
// the ANSI sequences of a DOS console driver (cursor moves, erasing,
// colours, the saved cursor), kept as cells of an area of its own. Nothing
// the far end sends reaches the console but the characters of these cells:
// a sequence can only move within the area, and a control character either
// acts here (CR, LF, BS, TAB, BEL, FF) or is shown as its graphic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct TermCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const TermCell&) const = default;
};

class AnsiScreen {
  public:
    AnsiScreen(int rows, int cols);

    void feed(std::string_view bytes);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    const TermCell& at(int row, int col) const { return cells_[index(row, col)]; }
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    unsigned bells() const { return bells_; }
    // What the far end asked to be told: the cursor position (ESC [ 6 n),
    // as the answer a terminal sends back; the caller takes it.
    std::string& answers() { return answers_; }

  private:
    enum class State { Text, Escape, Charset, Sequence };
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }
    void put(std::uint8_t ch);
    void line_feed();
    void sequence(char final);
    void erase(int row, int from, int to);
    void rendition(const std::vector<int>& n);

    int rows_, cols_;
    std::vector<TermCell> cells_;
    int row_ = 0, col_ = 0;
    int saved_row_ = 0, saved_col_ = 0;
    std::uint8_t attr_ = 0x07;
    State state_ = State::Text;
    std::string params_;
    bool params_too_long_ = false;
    unsigned bells_ = 0;
    std::string answers_;
};

} // namespace standin
