#include "frontend/type_ahead.hpp"

#include "machine/machine.hpp"

namespace frontend {

bool TypeAhead::play(machine::Machine& m, const std::function<void()>& disk_key) {
    while (!items_.empty() && items_.front().disk_key) {
        items_.pop_front();
        disk_key();
    }
    bool typed = false;
    while (!items_.empty() && !items_.front().disk_key) {
        m.keyboard.push(items_.front().key);
        items_.pop_front();
        typed = true;
    }
    return typed;
}

} // namespace frontend
