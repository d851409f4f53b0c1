#include "notice_after.hpp"

#include <filesystem>
#include <fstream>
#include <strings.h>

namespace standin {

namespace {

constexpr int TAB_WIDTH = 8;
// Twice the characters of an 80 x 25 screen.
constexpr std::size_t NOTICE_READ_LIMIT = 4000;
constexpr char CTRL_Z = '\x1A';

} // namespace

std::string notice_after(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (strcasecmp(entry.path().filename().c_str(), NOTICE_FILE) != 0) continue;
        if (!entry.is_regular_file(ec)) continue;
        // More than a screen can show is no different from a screenful.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text(NOTICE_READ_LIMIT, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        // As TYPE shows it: up to the Ctrl+Z that ends a text file.
        if (const std::size_t end = text.find(CTRL_Z); end != std::string::npos) text.resize(end);
        return text;
    }
    return {};
}

int rows_typed(const std::string& text, int cols) {
    int rows = 0, col = 0;
    const auto advance = [&] {
        if (++col == cols) {
            col = 0;
            ++rows;
        }
    };
    for (const char c : text) {
        switch (c) {
        case '\n': ++rows; break;
        case '\r': col = 0; break;
        case '\b':
            if (col > 0) --col;
            break;
        case '\a': break;
        case '\t':
            do advance();
            while (col % TAB_WIDTH != 0);
            break;
        default: advance();
        }
    }
    return rows;
}

} // namespace standin
