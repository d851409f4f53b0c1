/*
 * Connects the answer options to the checker: the machine's configuration is reduced to the few
 * facts the answers depend on, and findings become output and an exit status.
 */
#include "host/answer_options.hpp"

#include "cli/exit_status.hpp"
#include "cli/printable.hpp"
#include "host/option_error.hpp"
#include "host/option_file.hpp"

#include <cstdio>

namespace host {

namespace {

AnswerContext context_of(const machine::MachineConfig& cfg) {
    AnswerContext ctx;
    ctx.os2 = cfg.os2;
    ctx.monochrome = cfg.monochrome;
    ctx.start_drive = cfg.start_drive;
    // start_disks keeps its -1 unless the start drive is removable. A removable drive without
    // disks gives 0, which resolve_disk treats differently: "auto" then still asks for the next
    // disk.
    for (const machine::DriveConfig& d : cfg.drives)
        if (d.letter == cfg.start_drive && d.removable)
            ctx.start_disks = static_cast<int>(d.disks.size());
    return ctx;
}

} // namespace

CheckedAnswers read_answers(const std::string& path, const machine::MachineConfig& cfg,
                            bool every_question) {
    return check_answers(path, read_option_file("--answers", path), context_of(cfg),
                         every_question);
}

int report_check(const std::vector<std::string>& findings) {
    for (const std::string& line : findings) std::printf("%s\n", cli::printable(line).c_str());
    std::fflush(stdout);
    return findings.empty() ? 0 : cli::STATUS_USAGE;
}

} // namespace host
