#include "frontend/key_script_player.hpp"

#include "machine/drives/drives.hpp"
#include "machine/machine.hpp"

namespace frontend {

KeyScriptPlayer::KeyScriptPlayer(std::vector<ScriptItem> script, const machine::Drives& drives)
    : script_(std::move(script)) {
    check_script_disks(script_, [&](char letter) {
        return drives.is_removable(letter) ? drives.disk_count(letter) : -1;
    });
}

bool KeyScriptPlayer::type_next(machine::Machine& m) {
    while (next_ < script_.size()) {
        const ScriptItem& item = script_[next_++];
        switch (item.kind) {
        case ScriptItem::Kind::Key: m.keyboard.push(item.key); return true;
        case ScriptItem::Kind::Disk: m.drives.insert(item.drive, item.disk); break;
        }
    }
    return false;
}

} // namespace frontend
