// What the command processor shows: on the emulated console as DOS shows it
// (CR LF), and to the front end as plain lines.
#pragma once

#include <string_view>

namespace machine {
class Machine;
}

namespace shell {

class ConsoleWriter {
  public:
    explicit ConsoleWriter(machine::Machine& m) : m_(m) {}
    // Text with '\n' line ends.
    void text(std::string_view s);
    void line(std::string_view s);
    // A file's bytes as they are (CR LF line ends), as TYPE shows them.
    void raw(std::string_view bytes);

  private:
    void to_front_end(std::string_view s);
    machine::Machine& m_;
};

} // namespace shell
