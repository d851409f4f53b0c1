// The commands the command processor knows itself. What a program could do
// the same way goes through the platform's calls.
#include "machine/drives/letter_case.hpp"
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_handles.hpp"
#include "shell/batch_file.hpp"
#include "shell/command_line.hpp"
#include "shell/command_processor.hpp"

#include <cctype>

namespace shell {

namespace {

bool all_blank(const std::string& s) {
    for (const char c : s)
        if (c != ' ' && c != '\t') return false;
    return true;
}

bool parse_number(const std::string& s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    for (const char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
        // Checked at each digit, so v cannot overflow however long the text is: 65535 passes,
        // 65536 fails and leaves out unchanged.
        if (v > 0xFFFF) return false;
    }
    out = v;
    return true;
}

// Every byte of a file, read through a handle as a program reads it.
bool read_file(const std::string& path, std::string& out) {
    const int h = rt_open(path.c_str(), RT_O_RDONLY | RT_O_BINARY);
    if (h < 0) return false;
    char buf[4096];
    int n = 0;
    while ((n = rt_read(h, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    rt_close(h);
    // The loop ends with 0 at the end of the file and with a negative count on an error; out may
    // then hold part of the file.
    return n == 0;
}

} // namespace

void CommandProcessor::echo(Batch& b, const std::string& tail) {
    if (all_blank(tail)) {
        out_.line(b.echo ? "ECHO is on" : "ECHO is off");
        return;
    }
    // The first character after ECHO separates; "echo." prints what follows the dot.
    const std::string text = tail.substr(1);
    std::size_t pos = 0;
    const std::string word = machine::upper(next_word(text, pos));
    // The blank case returned above, so tail[0] exists. "echo.on" prints "on", and "echo on air"
    // prints "on air", since ON and OFF count only when nothing follows.
    if (tail[0] != '.' && all_blank(text.substr(pos)) && (word == "ON" || word == "OFF")) {
        b.echo = word == "ON";
        return;
    }
    out_.line(text);
}

// IF [NOT] EXIST file command | IF [NOT] ERRORLEVEL n command | IF [NOT] a==b command
void CommandProcessor::run_if(Batch& b, const std::string& tail) {
    std::size_t pos = 0;
    std::string word = next_word(tail, pos);
    bool negate = false;
    // next_word stops at '=', so for "NOT a==b" it has already taken "a" when the comparison is
    // reached. The comparison therefore starts over from here, just after NOT.
    std::size_t condition_start = 0;
    if (machine::upper(word) == "NOT") {
        negate = true;
        condition_start = pos;
        word = next_word(tail, pos);
    }
    bool condition = false;
    const std::string keyword = machine::upper(word);
    if (keyword == "EXIST") {
        const std::string file = next_word(tail, pos);
        const machine::Resolved r = m_.drives.resolve(file);
        condition = !file.empty() && r.error.ok() && r.exists && !r.is_dir;
        // Moving pos to the end leaves no command, which brings up the syntax error below.
        if (file.empty()) pos = tail.size();
    } else if (keyword == "ERRORLEVEL") {
        int level = 0;
        if (!parse_number(next_word(tail, pos), level)) pos = tail.size();
        // True for a status of level or higher: with errorlevel_ 3, levels 0 to 3 hold and 4 does
        // not.
        condition = errorlevel_ >= level;
    } else {
        // A string comparison: the texts on either side of "==".
        std::size_t left = condition_start;
        while (left < tail.size() && (tail[left] == ' ' || tail[left] == '\t')) ++left;
        const std::size_t eq = tail.find("==", left);
        if (eq == std::string::npos) {
            pos = tail.size();
        } else {
            // For "a==b echo x" eq is 1 and pos goes from 3 to 4: the right side is "b" and "echo
            // x" is the command. Case counts.
            pos = eq + 2;
            while (pos < tail.size() && !is_separator(tail[pos])) ++pos;
            condition = tail.substr(left, eq - left) == tail.substr(eq + 2, pos - eq - 2);
        }
    }
    const std::string command = rest_after(tail, pos);
    if (command.empty()) {
        out_.line("Syntax error");
        return;
    }
    // execute rather than run_line: the line was already dealt with for echoing, and the command
    // may be another IF.
    if (condition != negate) execute(b, command);
}

void CommandProcessor::go_to(Batch& b, const std::string& tail) {
    std::size_t pos = 0;
    std::string label = next_word(tail, pos);
    if (!label.empty() && label.front() == ':') label.erase(0, 1);
    const long offset = find_label(m_.drives, b.path, label);
    if (offset < 0) {
        out_.line("Label not found");
        // The batch ends here; errorlevel_ keeps its value.
        b.done = true;
        return;
    }
    // run_batch had set the offset to the next line before this command ran, so this value is the
    // one it reads from.
    b.offset = offset;
}

void CommandProcessor::type(const std::string& tail) {
    std::size_t pos = 0;
    const std::string file = next_word(tail, pos);
    if (file.empty()) {
        out_.line("Required parameter missing");
        return;
    }
    std::string bytes;
    // The whole file is read before anything is shown, so a failed read prints only the message.
    if (!read_file(file, bytes)) {
        out_.line("File not found - " + file);
        return;
    }
    // Ctrl+Z ends a text file.
    if (const std::size_t eof = bytes.find('\x1A'); eof != std::string::npos) bytes.resize(eof);
    out_.raw(bytes);
}

void CommandProcessor::del(const std::string& tail) {
    std::size_t pos = 0;
    const std::string file = next_word(tail, pos);
    if (file.empty()) {
        out_.line("Required parameter missing");
        return;
    }
    const USHORT err = DosDelete(file.c_str(), 0);
    if (err == NO_ERROR) return;
    const bool missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    out_.line(missing ? "File not found" : "Access denied");
}

void CommandProcessor::select_drive(const std::string& name) {
    const char letter = name[0];
    // Drives count from 1: 'C' gives 3. execute passes the name in upper case, and a character
    // that is no letter gives 0.
    const USHORT number =
        letter >= 'A' && letter <= 'Z' ? static_cast<USHORT>(letter - 'A' + 1) : 0;
    if (DosSelectDisk(number) != NO_ERROR) out_.line("Invalid drive");
}

} // namespace shell
