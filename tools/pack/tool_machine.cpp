/*
 * Binds a machine without drives or COM ports on construction, and unbinds it in the destructor
 * body, before machine_ itself is destroyed.
 */
#include "pack/tool_machine.hpp"

#include "platform/process.hpp"

namespace tl5pack {

namespace {

machine::MachineConfig tool_config() {
    machine::MachineConfig cfg;
    cfg.drives.clear();
    cfg.com_ports.clear();
    return cfg;
}

} // namespace

ToolMachine::ToolMachine() : machine_(tool_config()) {
    platform::bind_machine(&machine_);
}

ToolMachine::~ToolMachine() {
    platform::bind_machine(nullptr);
}

} // namespace tl5pack
