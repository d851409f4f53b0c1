/*
 * Reads a batch file one line at a time from a byte offset, and finds a label by reading lines the
 * same way from the top. No position is kept here: the caller passes each result's next back in as
 * the following offset. find_label does just that from offset 0, so a label above or below the
 * running line is found alike, and the first of two equal labels wins.
 */
#include "shell/batch_file.hpp"

#include "machine/drives/drives.hpp"
#include "machine/drives/letter_case.hpp"

namespace shell {

namespace {

constexpr char CTRL_Z = '\x1A';
constexpr std::size_t LABEL_CHARS = 8;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Label names end where a command word would.
bool ends_label(char c) {
    return is_blank(c) || c == ',' || c == ';' || c == '=' || c == '+' || c == '/';
}

} // namespace

BatchLine read_batch_line(machine::Drives& drives, const std::string& dos_path, long offset) {
    BatchLine out;
    const machine::Resolved r = drives.resolve(dos_path);
    if (r.error == ERROR_NOT_READY) {
        out.status = BatchLine::Status::NotReady;
        return out;
    }
    if (!r.error.ok() || !r.exists || r.is_dir) {
        out.status = BatchLine::Status::Missing;
        return out;
    }
    // Read afresh for every line: the file may change between lines.
    std::string bytes;
    if (!drives.read_whole(r, bytes).ok()) {
        out.status = BatchLine::Status::Missing;
        return out;
    }
    // A file that shrank below the offset reads as End, the default status.
    if (offset < 0 || static_cast<std::size_t>(offset) > bytes.size()) return out;
    long pos = offset;
    bool any = false;
    for (std::size_t i = static_cast<std::size_t>(offset); i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Ctrl+Z is not counted in pos: "abc" before it is returned as a line, and the next read
        // starts on the Ctrl+Z and gives End.
        if (c == CTRL_Z) break;
        any = true;
        ++pos;
        if (c == '\n') break;
        // Dropped characters still move pos, so next is right even after an overlong line.
        if (c != '\r' && out.text.size() < MAX_COMMAND_LINE) out.text += c;
    }
    if (!any) return out;
    out.status = BatchLine::Status::Line;
    out.next = pos;
    return out;
}

std::string label_of(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size() || line[i] != ':') return {};
    ++i;
    std::size_t end = i;
    while (end < line.size() && !ends_label(line[end])) ++end;
    return machine::upper(line.substr(i, end - i));
}

long find_label(machine::Drives& drives, const std::string& dos_path, const std::string& label) {
    const std::string wanted = machine::upper(label).substr(0, LABEL_CHARS);
    long offset = 0;
    while (true) {
        const BatchLine line = read_batch_line(drives, dos_path, offset);
        if (line.status != BatchLine::Status::Line) return -1;
        const std::string found = label_of(line.text);
        if (!found.empty() && found.substr(0, LABEL_CHARS) == wanted) return line.next;
        offset = line.next;
    }
}

} // namespace shell
