// DosExecPgm: an installed program on an emulated drive runs as the host
// command mapped to its file name, in the folder of the current directory.
#include "machine/machine.hpp"
#include "machine/programs/program_start.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"

#include <cstring>
#include <string>

namespace {

// RESULTCODES.codeTerminate values.
enum : USHORT { TC_EXIT = 0, TC_TRAP = 2 };

void set_fail_name(char* buf, SHORT size, const char* name) {
    if (buf == nullptr || size <= 0) return;
    std::strncpy(buf, name, static_cast<std::size_t>(size) - 1);
    buf[size - 1] = '\0';
}

// The argument block: the program name, NUL, the argument string, NUL.
std::string argument_string(const char* args) {
    if (args == nullptr) return {};
    const char* tail = args + std::strlen(args) + 1;
    return tail;
}

} // namespace

USHORT DosExecPgm(char* achFailName, SHORT cbFailName, USHORT fExecFlags, const char* pszArgs,
                  const char* /*pszEnv*/, RESULTCODES* prescResults, const char* pszPgmName) {
    if (platform::injected_failure("DosExecPgm")) return ERROR_GEN_FAILURE;
    if (pszPgmName == nullptr || prescResults == nullptr) return ERROR_INVALID_PARAMETER;
    // One process at a time on this machine: only a synchronous start.
    if (fExecFlags != EXEC_SYNC) return ERROR_INVALID_FUNCTION;

    machine::Machine& m = platform::current_machine();
    const machine::Resolved file = m.drives.resolve(pszPgmName);
    USHORT err = platform::dos_error(file.error);
    if (err == NO_ERROR && (!file.exists || file.is_dir)) err = ERROR_FILE_NOT_FOUND;
    if (err == NO_ERROR) {
        const machine::ProgramRun started =
            machine::start_program_file(m, file, argument_string(pszArgs));
        switch (started.outcome) {
        case machine::StartOutcome::Ran:
            prescResults->codeTerminate =
                started.run.signal != 0 ? USHORT{TC_TRAP} : USHORT{TC_EXIT};
            prescResults->codeResult = static_cast<USHORT>(started.run.exit_status);
            return NO_ERROR;
        case machine::StartOutcome::NoCommand: err = ERROR_BAD_EXE_FORMAT; break;
        case machine::StartOutcome::NoCurrentDirectory: err = ERROR_CURRENT_DIRECTORY; break;
        case machine::StartOutcome::NotStarted:
            err = platform::dos_error_from_errno(started.run.error);
            break;
        }
    }
    set_fail_name(achFailName, cbFailName, pszPgmName);
    return err;
}
