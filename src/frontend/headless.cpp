#include "frontend/headless.hpp"

#include "cli/exit_status.hpp"
#include "frontend/cp437.hpp"
#include "machine/machine.hpp"

namespace frontend {

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptItem> script, ScreenLog* log, std::FILE* out)
    : script_(std::move(script)), log_(log), out_(out) {}

void HeadlessFrontEnd::wait_for_key(machine::Machine& m) {
    if (log_ != nullptr) log_->key_wait(m.screen, m.beeps);
    while (next_ < script_.size()) {
        const ScriptItem& item = script_[next_++];
        if (item.kind == ScriptItem::Kind::Disk) {
            change_disk(m, item);
            continue;
        }
        m.keyboard.push(item.key);
        return;
    }
    if (out_ != nullptr) std::fflush(out_);
    std::fputs("tl5ins: the program waits for a key and the key script has run out\n", stderr);
    throw machine::HostExit{cli::STATUS_SCRIPT_ENDED};
}

// The options were checked against the drives before the run; a script fed
// to a machine built elsewhere may still name a disk that is not there.
void HeadlessFrontEnd::change_disk(machine::Machine& m, const ScriptItem& item) {
    if (!m.drives.is_removable(item.drive) || item.disk >= m.drives.disk_count(item.drive)) {
        std::fprintf(stderr, "tl5ins: key script: drive %c: has no disk %d\n", item.drive,
                     item.disk + 1);
        throw machine::HostExit{cli::STATUS_USAGE};
    }
    m.drives.insert(item.drive, item.disk);
}

void HeadlessFrontEnd::program_exited(machine::Machine& m, int status) {
    if (out_ != nullptr) std::fflush(out_);
    if (log_ != nullptr) log_->program_exit(m.screen, m.beeps, status);
}

// The console's bytes are code page 437; a terminal or a file reader wants
// UTF-8. Bytes below 80h (text, line ends, ANSI sequences) pass unchanged.
void HeadlessFrontEnd::console_output(machine::Machine& /*m*/, const char* data, std::size_t n) {
    if (out_ == nullptr) return;
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<std::uint8_t>(data[i]);
        if (byte < 0x80)
            text += data[i];
        else
            append_utf8(text, cp437_to_unicode(byte));
    }
    std::fwrite(text.data(), 1, text.size(), out_);
}

} // namespace frontend
