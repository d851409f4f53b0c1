/*
 * Writes each serial line event as one JSON object on a line of its own. line_event puts the kind
 * and port first, then the clock's stamps if a clock is set, then the fields that belong to the
 * kind. Each record is flushed before the call returns, so a run that ends early leaves the
 * earlier records in the file.
 */
#include "machine/records/line_log.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace machine {

namespace {

using json = nlohmann::ordered_json;

const char* kind_name(LineEvent::Kind kind) {
    switch (kind) {
    case LineEvent::Kind::Command: return "command";
    case LineEvent::Kind::Result: return "result";
    case LineEvent::Kind::Call: return "call";
    case LineEvent::Kind::Ring: return "ring";
    case LineEvent::Kind::Connect: return "connect";
    case LineEvent::Kind::HangUp: return "hangup";
    }
    return "?";
}

// The machine's clock as DOS shows it: local time.
std::string stamp(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    char text[32];
    // When the time cannot be converted or formatted, the plain number of seconds is written
    // instead, so the record still has a time.
    if (::localtime_r(&t, &tm) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm) == 0)
        return std::to_string(seconds);
    return text;
}

} // namespace

LineLog::LineLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (!file_)
        throw std::runtime_error("cannot write the line log " + path + ": " + std::strerror(errno));
}

void LineLog::line_event(const LineEvent& e) {
    json j = {{"event", kind_name(e.kind)}, {"port", "COM" + std::to_string(e.port)}};
    if (clock_) {
        // Read once, so both stamps describe the same moment.
        const Stamp now = clock_();
        j["time"] = stamp(now.calendar);
        j["ms"] = now.ms;
    }
    switch (e.kind) {
    case LineEvent::Kind::Command: j["command"] = e.text; break;
    case LineEvent::Kind::Result: j["result"] = e.text; break;
    case LineEvent::Kind::Call:
        j["number"] = e.text;
        // A number the phonebook does not know reaches no one.
        j["peer"] = e.peer.empty() ? json(nullptr) : json(e.peer);
        break;
    case LineEvent::Kind::Ring:
        j["peer"] = e.peer;
        // The text of a ring is not written; that there is one marks the ring as busy.
        if (!e.text.empty()) j["busy"] = true;
        break;
    case LineEvent::Kind::Connect:
        j["peer"] = e.peer;
        // A rate of 0 leaves the field out.
        if (e.rate != 0) j["rate"] = e.rate;
        break;
    case LineEvent::Kind::HangUp:
        j["peer"] = e.peer;
        j["by"] = e.text;
        j["sent"] = e.sent;
        j["received"] = e.received;
        break;
    }
    // Without indentation the record stays on one line. Bytes that are not valid UTF-8 are
    // replaced, where the default handler would throw.
    const std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    std::fputs(text.c_str(), file_.get());
    std::fputc('\n', file_.get());
    // Only the first failure is remembered; later records are still attempted.
    if ((std::fflush(file_.get()) != 0 || std::ferror(file_.get())) && write_error_ == 0)
        write_error_ = errno != 0 ? errno : EIO;
}

} // namespace machine
