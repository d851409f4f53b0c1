/*
 * Cuts program output at each key-wait mark. A possible partial mark at the end of one call waits
 * in held_ and is put before the next call's output.
 */
#include "machine/programs/key_wait_mark.hpp"

#include <algorithm>

namespace machine {

std::vector<KeyWaitMarks::Piece> KeyWaitMarks::split(std::string_view output) {
    std::string data = std::move(held_) + std::string(output);
    held_.clear();
    std::vector<Piece> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = data.find(KEY_WAIT_MARK, from)) != std::string::npos;) {
        // The text may be empty, as when two marks touch; the piece still stands for one key wait.
        pieces.push_back({data.substr(from, at - from), true});
        from = at + KEY_WAIT_MARK.size();
    }
    std::string rest = data.substr(from);
    // The end may be the start of a mark whose rest comes next.
    for (std::size_t keep = std::min(rest.size(), KEY_WAIT_MARK.size() - 1); keep > 0; --keep) {
        // The longest match is tried first: output ending in ESC holds back that one byte.
        if (std::string_view(rest).substr(rest.size() - keep) == KEY_WAIT_MARK.substr(0, keep)) {
            held_ = rest.substr(rest.size() - keep);
            rest.resize(rest.size() - keep);
            break;
        }
    }
    if (!rest.empty()) pieces.push_back({std::move(rest), false});
    return pieces;
}

} // namespace machine
