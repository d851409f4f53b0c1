/*
 * Runs a batch file line by line until a command, an error or the end of the file stops it.
 * run_batch reads each line and keeps the place in a Batch, run_line handles labels and echoing,
 * and execute picks the handler for the command word. Handlers steer the loop by changing that
 * Batch: its offset, its path or done. errorlevel_ carries a program's exit status from one line
 * to the next and is what run_batch returns.
 */
#include "shell/command_processor.hpp"

#include "machine/drives/letter_case.hpp"
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "shell/batch_file.hpp"
#include "shell/command_line.hpp"

namespace shell {

CommandProcessor::CommandProcessor(machine::Machine& m) : m_(m), out_(m) {}

void CommandProcessor::add_builtin(const std::string& name, BuiltinProgram program) {
    builtins_[machine::upper(name)] = std::move(program);
}

int CommandProcessor::run_batch(const std::string& dos_path) {
    const machine::Resolved r = m_.drives.resolve(dos_path);
    if (!r.error.ok() || !r.exists || r.is_dir) {
        out_.line("Bad command or file name");
        return errorlevel_;
    }
    Batch b;
    // The resolved path still finds the file after a command has changed the current drive.
    b.path = r.dos;
    while (!b.done) {
        const BatchLine line = read_batch_line(m_.drives, b.path, b.offset);
        switch (line.status) {
        case BatchLine::Status::End: b.done = true; break;
        case BatchLine::Status::Missing:
            out_.line("Batch file missing");
            b.done = true;
            break;
        case BatchLine::Status::NotReady:
            // The offset stays as it was, so the same line is tried again after the key.
            out_.text("Insert disk with batch file\nand strike any key when ready\n");
            m_.keyboard.question = "batch-disk";
            m_.read_key();
            m_.keyboard.question.clear();
            break;
        case BatchLine::Status::Line:
            // Must come before run_line: GOTO and a chained batch file set their own offset, which
            // a later store would overwrite.
            b.offset = line.next;
            run_line(b, line.text);
            break;
        }
        m_.poll();
    }
    return errorlevel_;
}

void CommandProcessor::run_line(Batch& b, const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == ':') return; // a label
    // '@' hides this line only; b.echo is left alone.
    bool shown = b.echo;
    if (i < line.size() && line[i] == '@') {
        shown = false;
        ++i;
    }
    const std::string command = line.substr(i);
    if (shown) out_.text("\n" + prompt() + command + "\n");
    execute(b, command);
}

void CommandProcessor::execute(Batch& b, const std::string& line) {
    const Command c = split_command(line);
    if (c.name.empty()) return;
    // A colon does not end a name, so "c:" comes through whole and is taken as a drive change.
    const std::string name = machine::upper(c.name);
    if (name == "ECHO")
        echo(b, c.tail);
    else if (name == "REM")
        return;
    else if (name == "CLS")
        m_.console.clear();
    else if (name == "GOTO")
        go_to(b, c.tail);
    else if (name == "IF")
        run_if(b, c.tail);
    else if (name == "TYPE")
        type(c.tail);
    else if (name == "DEL" || name == "ERASE")
        del(c.tail);
    else if (name.size() == 2 && name[1] == ':')
        select_drive(name);
    else
        run_program(b, c.name, c.tail);
}

std::string CommandProcessor::prompt() const {
    USHORT drive = 0;
    ULONG drives = 0;
    if (DosQCurDisk(&drive, &drives) != NO_ERROR) return ">";
    return std::string(1, static_cast<char>('A' + drive - 1)) + ">";
}

} // namespace shell
