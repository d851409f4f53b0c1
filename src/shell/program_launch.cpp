// Starting programs from a batch line: the host's builtins, then program
// files in the current directory that have a host command.
#include "machine/drives/letter_case.hpp"
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"
#include "shell/command_line.hpp"
#include "shell/command_processor.hpp"

namespace shell {

namespace {

constexpr const char* EXTENSIONS[] = {".COM", ".EXE", ".BAT"};

// NAME.EXT into its name and extension (with the dot); a path keeps its
// directories in the name.
void split_extension(const std::string& word, std::string& base, std::string& ext) {
    const std::size_t dir_end = word.find_last_of("\\/:");
    const std::size_t dot = word.rfind('.');
    if (dot == std::string::npos || (dir_end != std::string::npos && dot < dir_end)) {
        base = word;
        ext.clear();
    } else {
        base = word.substr(0, dot);
        ext = word.substr(dot);
    }
}

} // namespace

void CommandProcessor::run_program(Batch& b, const std::string& name, const std::string& tail) {
    std::string base, ext;
    split_extension(machine::upper(name), base, ext);
    const bool plain_name = base.find_first_of("\\/:") == std::string::npos;
    if (plain_name && (ext.empty() || ext == ".COM" || ext == ".EXE")) {
        if (const auto it = builtins_.find(base); it != builtins_.end()) {
            const BuiltinProgram& program = it->second;
            errorlevel_ = platform::run_program([&] { return program(tail); }) & 0xFF;
            return;
        }
    }
    for (const char* candidate : EXTENSIONS) {
        if (!ext.empty() && ext != candidate) continue;
        const machine::Resolved r = m_.drives.resolve(base + candidate);
        if (!r.error.ok() || !r.exists || r.is_dir || r.parts.empty()) continue;
        if (std::string(candidate) == ".BAT") {
            // A batch file started from a batch file takes its place.
            b.path = r.dos;
            b.offset = 0;
            return;
        }
        // The argument block: the program's name, then the command tail.
        const std::string args = r.dos + '\0' + tail + '\0';
        char failed[64];
        RESULTCODES results{};
        switch (DosExecPgm(failed, sizeof failed, EXEC_SYNC, args.c_str(), nullptr, &results,
                           r.dos.c_str())) {
        case NO_ERROR: errorlevel_ = results.codeResult; return;
        case ERROR_BAD_EXE_FORMAT: continue; // no host command for this file
        case ERROR_CURRENT_DIRECTORY: out_.line("Bad command or file name"); return;
        default: out_.line("EXEC failure"); return;
        }
    }
    out_.line("Bad command or file name");
}

} // namespace shell
