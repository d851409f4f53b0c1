// These tests run the installer's decoder as the tools do: on a machine of
// their own, bound for the whole test program.
#include "pack/tool_machine.hpp"

namespace {
const tl5pack::ToolMachine machine;
}
