#include "notice_after.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace standin {

namespace {

constexpr int TAB_WIDTH = 8;

} // namespace

std::string notice_after(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (strcasecmp(entry.path().filename().c_str(), NOTICE_FILE) != 0) continue;
        if (!entry.is_regular_file(ec)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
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
