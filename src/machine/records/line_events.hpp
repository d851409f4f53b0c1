// What happens on the serial lines that a record of them keeps: the modem's
// commands and result codes, calls made and taken, connections and hang-ups
// with the bytes that went each way.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

struct LineEvent {
    enum class Kind {
        Command, // text: the command line after AT ("A/" repeats count as it)
        Result,  // text: the result code's words as the result set reports them
        Call,    // text: the number dialled; peer: who it reaches
        Ring,    // peer: the caller
        Connect, // peer; rate: the terminal's rate
        HangUp,  // peer; text: who ended it; sent and received: data bytes of the call
    };
    Kind kind = Kind::Command;
    int port = 0; // COMn
    std::string text{};
    std::string peer{};
    std::uint32_t rate = 0;
    std::uint64_t sent = 0;     // terminal to far end
    std::uint64_t received = 0; // far end to terminal
};

class LineListener {
  public:
    virtual ~LineListener() = default;
    virtual void line_event(const LineEvent& event) = 0;
};

// Where the lines of a machine send their events: to a listener, or nowhere.
class LineReporter {
  public:
    void set(LineListener* listener) { listener_ = listener; }
    void report(const LineEvent& event) const {
        if (listener_ != nullptr) listener_->line_event(event);
    }

  private:
    LineListener* listener_ = nullptr;
};

} // namespace machine
