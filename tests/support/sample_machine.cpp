/*
 * Copies a bundled disk set from the build tree into a test's folder and configures a machine on
 * the copies, so that what a run writes to its disks stays in that folder.
 */
#include "support/sample_machine.hpp"

#include "machine/drives/drives.hpp"

#include <filesystem>
#include <stdexcept>

namespace tl5test {

std::uint64_t sample_format(SampleSet set) {
    // The sizes are cylinders x sides x sectors x 512 bytes: 80 x 2 x 15 x 512 = 1228800 and 40 x
    // 2 x 9 x 512 = 368640.
    return set == SampleSet::High ? 1228800 : 368640;
}

std::vector<std::string> copy_sample_set(const TempDir& dir, std::string_view rel, SampleSet set) {
    const std::string from =
        std::string(TL5_BUILD_DIR "/dist/") + (set == SampleSet::High ? "high" : "low");
    std::vector<std::string> disks;
    // The set's size is found by probing disk1, disk2 and so on, so a gap in the numbering ends
    // it.
    for (int n = 1;; ++n) {
        const std::string name = "disk" + std::to_string(n);
        if (!std::filesystem::is_directory(from + "/" + name)) break;
        disks.push_back(dir.copy_tree(from + "/" + name, std::string(rel) + "/" + name));
    }
    if (disks.empty())
        throw std::runtime_error("the sample disk set " + from +
                                 " is missing: the test needs the tl5_dist target");
    return disks;
}

machine::MachineConfig sample_machine(const TempDir& dir, SampleSet set) {
    machine::MachineConfig cfg;
    std::vector<machine::Medium> disks;
    for (const std::string& d : copy_sample_set(dir, "disks", set))
        disks.push_back(machine::disk(d, sample_format(set)));
    cfg.drives.push_back(machine::removable_drive('A', std::move(disks)));
    cfg.drives.push_back(machine::fixed_drive('C', dir.mkdir("drive-c")));
    cfg.start_drive = 'A';
    cfg.virtual_clock = true;
    cfg.programs["TL5OS2.EXE"] = TL5_BUILD_DIR "/tl5prog";
    cfg.programs["TL5DOS.EXE"] = TL5_BUILD_DIR "/tl5prog";
    return cfg;
}

} // namespace tl5test
