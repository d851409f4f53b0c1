// Machines built on private copies of the bundled sample disk sets.
#pragma once

#include "machine/config.hpp"
#include "support/temp_dir.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tl5test {

enum class SampleSet {
    High, // two 1.2M disks
    Low,  // four 360K disks
};

std::uint64_t sample_format(SampleSet set);

// Copies every disk of the bundled set into dir/rel/disk1, disk2 ... and
// returns their host paths in order.
std::vector<std::string> copy_sample_set(const TempDir& dir, std::string_view rel, SampleSet set);

// The host's default machine, inside dir: DOS, colour, C: on dir/"drive-c",
// A: holding a copy of the set (dir/"disks"), started on A:, the virtual
// clock, TL5OS2.EXE and TL5DOS.EXE mapped to the bundled tl5prog.
machine::MachineConfig sample_machine(const TempDir& dir, SampleSet set = SampleSet::High);

} // namespace tl5test
