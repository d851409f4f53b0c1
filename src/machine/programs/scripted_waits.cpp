#include "machine/programs/scripted_waits.hpp"

#include "machine/machine.hpp"
#include "machine/programs/console_sink.hpp"

namespace machine {

namespace {

// How long a program's screen is given to show the text that the script
// waits for before its next key.
constexpr auto HELD_LIMIT = std::chrono::seconds(10);

} // namespace

void ScriptedWaits::output(ConsoleSink& sink, const char* data, std::size_t n) {
    for (const KeyWaitMarks::Piece& piece : marks_.split(std::string_view(data, n))) {
        sink.put(piece.text.data(), piece.text.size());
        // A held script looks again at what the program has shown since.
        if (held_since_ && !piece.text.empty() && m_.frontend->program_waits(m_, true))
            held_since_.reset();
        if (piece.mark) {
            if (m_.frontend->program_waits(m_, false))
                held_since_.reset();
            else if (!held_since_)
                held_since_ = std::chrono::steady_clock::now();
        }
    }
}

void ScriptedWaits::quiet() {
    if (held_since_ && std::chrono::steady_clock::now() - *held_since_ > HELD_LIMIT)
        m_.frontend->program_wait_expired(m_);
}

} // namespace machine
