// Runs of pushed bytes into a sink's own buffer against one push per byte,
// on any pair of streams. Input: byte 0 picks the run lengths, byte 1 the
// rooms offered, byte 2 where the second stream starts, byte 3 the failing
// put (0: none, then no room is offered, so that puts count alike).
#include "lzw/run_harness.hpp" // from tests
#include "pack/tool_machine.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
const tl5pack::ToolMachine machine;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t rest = size - 4;
    const std::size_t split = rest * data[2] / 256;
    const std::vector<std::vector<std::uint8_t>> streams = {{data + 4, data + 4 + split},
                                                            {data + 4 + split, data + size}};
    const long failing = data[3] == 0 ? -1 : data[3] * 7L;
    run_harness::Plan plan;
    plan.runs = {std::size_t{1} + data[0] % 16, std::size_t{1} << (data[0] >> 4)};
    if (failing < 0)
        plan.rooms = {std::size_t{data[1]} * 17, std::size_t{1} << (data[1] % 21)};
    else
        plan.rooms = {0};
    if (!(run_harness::in_runs(streams, plan, failing) == run_harness::bytewise(streams, failing)))
        __builtin_trap();
    return 0;
}
