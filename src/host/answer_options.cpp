#include "host/answer_options.hpp"

#include "cli/exit_status.hpp"
#include "cli/printable.hpp"
#include "host/option_error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace host {

namespace {

std::string read_bounded(const std::string& path) {
    const std::string what = "--answers " + path + ": ";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw OptionError(what + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw OptionError(what + std::strerror(EISDIR));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw OptionError(what + "cannot be read");
    // A device or a pipe may never end: read one byte past the bound at most.
    std::string text(MAX_ANSWER_FILE_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_ANSWER_FILE_BYTES)
        throw OptionError(what + "larger than " + std::to_string(MAX_ANSWER_FILE_BYTES) +
                          " bytes, no answer file");
    return text;
}

AnswerContext context_of(const machine::MachineConfig& cfg) {
    AnswerContext ctx;
    ctx.os2 = cfg.os2;
    ctx.monochrome = cfg.monochrome;
    ctx.start_drive = cfg.start_drive;
    for (const machine::DriveConfig& d : cfg.drives)
        if (d.letter == cfg.start_drive && d.removable)
            ctx.start_disks = static_cast<int>(d.disks.size());
    return ctx;
}

} // namespace

CheckedAnswers read_answers(const std::string& path, const machine::MachineConfig& cfg,
                            bool every_question) {
    return check_answers(path, read_bounded(path), context_of(cfg), every_question);
}

int report_check(const std::vector<std::string>& findings) {
    for (const std::string& line : findings) std::printf("%s\n", cli::printable(line).c_str());
    std::fflush(stdout);
    return findings.empty() ? 0 : cli::STATUS_USAGE;
}

} // namespace host
