/*
 * Walks a parsed script with one index that only moves forward. A call to type_next carries out
 * disk changes and satisfied waits until it has pushed one key, meets a wait that must hold, or
 * reaches the end.
 */
#include "frontend/key_script_player.hpp"

#include "frontend/cp437.hpp"
#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"

namespace frontend {

bool screen_shows(const machine::Screen& screen, std::string_view text) {
    std::string row;
    for (int r = 0; r < machine::Screen::ROWS; ++r) {
        row.clear();
        for (int c = 0; c < machine::Screen::COLS; ++c)
            append_utf8(row, cp437_to_unicode(screen.at(r, c).ch));
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

KeyScriptPlayer::KeyScriptPlayer(std::vector<ScriptItem> script, const machine::Drives& drives)
    : script_(std::move(script)) {
    // Checks script_, since the parameter has been moved from. A drive that is not removable is
    // reported as -1, as DiskCounts asks.
    check_script_disks(script_, [&](char letter) {
        return drives.is_removable(letter) ? drives.disk_count(letter) : -1;
    });
}

KeyScriptPlayer::Step KeyScriptPlayer::type_next(machine::Machine& m) {
    while (next_ < script_.size()) {
        const ScriptItem& item = script_[next_];
        switch (item.kind) {
        case ScriptItem::Kind::Key:
            ++next_;
            m.keyboard.push(item.key);
            return Step::Typed;
        case ScriptItem::Kind::Disk:
            ++next_;
            m.drives.insert(item.drive, item.disk);
            break;
        case ScriptItem::Kind::Wait:
            // next_ stays on the wait item, so the next call tests the same text again and
            // held_for can return it.
            if (!screen_shows(m.screen, item.text)) return Step::Held;
            ++next_;
            break;
        }
    }
    return Step::Ended;
}

bool KeyScriptPlayer::has_keys() const {
    // Disk changes and waits left over do not count.
    for (std::size_t i = next_; i < script_.size(); ++i)
        if (script_[i].kind == ScriptItem::Kind::Key) return true;
    return false;
}

} // namespace frontend
