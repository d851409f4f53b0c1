/*
 * Turns a list of described files into host folders that act as floppies, together with the engine
 * setup that installs from them. The same list feeds both sides of a test: the disks get each file
 * in its packed or plain form, while the expected tree holds the plain content, so comparing the
 * two also checks the unpacking.
 */
#include "fixture_disks.hpp"

#include "engine/disk_prompt.hpp"

#include "machine/drives/drives.hpp"

namespace enginetest {

namespace {

bool ends_in_bin(const std::string& name) {
    // The length test comes first: for a shorter name size() - 3 would wrap around and compare
    // would throw std::out_of_range.
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "bin") == 0;
}

} // namespace

Bytes on_disk(const FixtureFile& f) {
    return ends_in_bin(f.source) ? packed(f.content) : f.content;
}

EngineSetup fixture_setup(const tl5test::TempDir& dir, const std::vector<FixtureFile>& files,
                          int disk_count) {
    std::vector<machine::Medium> disks;
    for (int n = 1; n <= disk_count; ++n) {
        const std::string rel = "disks/disk" + std::to_string(n);
        const std::string host = n == 1 ? make_disk1(dir, rel) : dir.mkdir(rel);
        disks.push_back(machine::disk(host, 1228800));
    }
    EngineSetup s;
    for (const FixtureFile& f : files) {
        put_file(dir / ("disks/disk" + std::to_string(f.disk) + "/" + f.source), on_disk(f));
        s.rows.push_back(row(f.source.c_str(), f.dest.c_str(), f.disk, f.disk));
    }
    s.config.drives.push_back(machine::removable_drive('A', std::move(disks)));
    s.config.drives.push_back(machine::fixed_drive('C', dir.mkdir("drive-c")));
    dir.mkdir("drive-c/TL5");
    s.config.start_drive = 'A';
    s.low_set = true;
    return s;
}

std::map<std::string, Bytes> installed(const std::vector<FixtureFile>& files) {
    std::map<std::string, Bytes> out;
    for (const FixtureFile& f : files) out["TL5/" + f.dest] = f.content;
    return out;
}

std::string fixture_stamp(const tl5test::TempDir& dir) {
    return dir / "disks/disk1/tl5.mdm";
}

FixtureFile raw(const char* name, std::size_t size) {
    return FixtureFile{name, name, sample_bytes(name, size)};
}

FixtureFile compressed(const char* source, const char* dest, std::size_t size) {
    return FixtureFile{source, dest, sample_bytes(source, size)};
}

void to_floppy(EngineSetup& s, const char* target) {
    s.floppy_target = true;
    s.target = target;
    s.versions = DosOnly;
    s.copy_optional = 0;
}

DiskChooser destination_disks_1_then_2() {
    return [](int disk, int prompts_before) {
        if (disk != DESTINATION_DISK) return 0;
        // The count takes in prompts of both kinds, so index 1 is given only when the destination
        // is the very first prompt of the run; after a distribution prompt the answer is already
        // 2.
        return prompts_before == 0 ? 1 : 2;
    };
}

} // namespace enginetest
