/*
 * Finds screens in a finished run by their event name. The key-wait lookups build on key_waits and
 * throw with the text of describe when nothing fits, while the record lookups return null. The
 * pointers and references lead into screens, so they hold only as long as the result lives and
 * that vector is unchanged.
 */
#include "support/run_result.hpp"

#include <stdexcept>

namespace tl5test {

std::vector<const ScreenShot*> RunResult::key_waits() const {
    std::vector<const ScreenShot*> out;
    for (const auto& s : screens)
        if (s.event == "key-wait") out.push_back(&s);
    return out;
}

const ScreenShot& RunResult::last_key_wait() const {
    const auto waits = key_waits();
    if (waits.empty()) throw std::runtime_error("the run never waited for a key\n" + describe());
    return *waits.back();
}

const ScreenShot& RunResult::key_wait(std::size_t n) const {
    const auto waits = key_waits();
    // With two waits, n = 2 throws and the message says "2 times, not 3", since n counts from 0.
    if (n >= waits.size())
        throw std::runtime_error("the run waited for a key " + std::to_string(waits.size()) +
                                 " times, not " + std::to_string(n + 1) + "\n" + describe());
    return *waits[n];
}

const ScreenShot& RunResult::screen_with(std::string_view utf8) const {
    for (const ScreenShot* s : key_waits())
        if (s->contains(utf8)) return *s;
    throw std::runtime_error("no key-wait screen shows '" + std::string(utf8) + "'\n" + describe());
}

const ScreenShot* RunResult::exit_record() const {
    for (const auto& s : screens)
        if (s.event == "exit") return &s;
    return nullptr;
}

const ScreenShot* RunResult::end_record() const {
    // Searched from the back, so the last "end" record wins.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (it->event == "end") return &*it;
    return nullptr;
}

std::string RunResult::describe() const {
    std::string out = "status " + std::to_string(status);
    if (host_exit) out += " (host exit " + std::to_string(*host_exit) + ")";
    // The local out hides the member of that name, hence this->out.
    out += "\n--- output:\n" + this->out + "\n--- errors:\n" + err + "\n";
    if (!screens.empty()) out += "--- last screen:\n" + screens.back().dump();
    return out;
}

} // namespace tl5test
