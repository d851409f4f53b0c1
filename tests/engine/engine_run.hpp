// Runs the installation engine alone in a forked child: the start-up facts
// and the answers of the dialogs are set directly, then install_files runs.
#pragma once

#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "machine/config.hpp"
#include "support/run_result.hpp"
#include "support/temp_dir.hpp"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace enginetest {

// Answers a disk prompt with the index (from 0) of the disk to put into A:,
// given the disk asked for (DESTINATION_DISK for the destination) and how
// many prompts came before; -1 leaves the prompt to the key script.
using DiskChooser = std::function<int(int disk, int prompts_before)>;

struct EngineSetup {
    machine::MachineConfig config;
    std::string keys;
    std::uint32_t pool_limit = 630000;
    bool low_set = false;
    VersionChoice versions = Both;
    int copy_optional = 1;
    std::string target = "C:\\TL5";
    bool floppy_target = false;
    // When not empty: these rows replace the catalogue's first entries and
    // only they take part.
    std::vector<CatalogueEntry> rows;
    DiskChooser disks; // none: every prompt is left to the key script
};

// The run's report lists the prompts answered by `disks`, one a line
// ("disk N" or "destination").
tl5test::RunResult run_engine(const EngineSetup& setup);

// Distribution disks answered in turn: disk n is index n - 1, the
// destination disk is dest_index.
DiskChooser same_disks(int dest_index);

CatalogueEntry row(const char* source, const char* dest, int low_disk = 1, int high_disk = 1);

using Bytes = std::vector<std::uint8_t>;
Bytes bytes_of(const std::string& text);
Bytes sample_bytes(const char* seed, std::size_t size);
Bytes packed(const Bytes& data);

// Writes a file of a fixture disk; tl5.mdm gets the distribution's date.
void put_file(const std::string& host_path, const Bytes& content);
constexpr std::time_t DIST_TIME = 662731200; // 1991-01-01 12:00:00 UTC
// A disk folder with the modem database file (the stamp and disk 1's marker).
std::string make_disk1(const tl5test::TempDir& dir, const std::string& rel);

// Files expected below a destination folder, by path relative to it
// ("TL5/tl5.ans", "install.BAT"): each present (names compared without
// regard to case), identical, dated like `stamp_file`, and nothing else there.
void expect_tree(const std::string& root, const std::map<std::string, Bytes>& expected,
                 const std::string& stamp_file);

// The host path of a DOS-style relative path below root, matched without
// regard to case; empty when it does not exist.
std::string find_host(const std::string& root, const std::string& rel);

Bytes read_bytes(const std::string& host_path);

} // namespace enginetest
