// A batch file read the DOS way: opened by name for every line and read
// from a byte offset, so that a file rewritten meanwhile is read on at the
// same offset.
#pragma once

#include <string>

namespace machine {
class Drives;
}

namespace shell {

struct BatchLine {
    enum class Status {
        Line,     // text holds the line, next the offset of the line after it
        End,      // nothing more at the offset (end of file or Ctrl+Z)
        NotReady, // the drive holds no disk
        Missing,  // the file is not there
    };
    Status status = Status::End;
    std::string text; // without its CR LF, cut to what a command line holds
    long next = 0;
};

// The longest command line DOS keeps; the rest of a longer line is skipped.
constexpr std::size_t MAX_COMMAND_LINE = 127;

BatchLine read_batch_line(machine::Drives& drives, const std::string& dos_path, long offset);

// The offset of the line after the label's line, or -1 when the file has no
// such label. Labels compare case-insensitively on their first 8 characters.
long find_label(machine::Drives& drives, const std::string& dos_path, const std::string& label);

// The label a line defines (":end" gives "END"), or empty when it is no label.
std::string label_of(const std::string& line);

} // namespace shell
