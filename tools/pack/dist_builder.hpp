// mkdist: the distribution disk folders of one disk set, built from the
// catalogue, with every file on its disk, compressed where its source name
// ends in "bin", the batch files and each disk's marker file.
#pragma once

#include "disk_format.hpp"
#include "engine/catalogue.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tl5pack {

enum class DiskSet { Low, High };

struct DistOptions {
    DiskSet set = DiskSet::High;
    std::filesystem::path out;
    // Unpacked files by destination name; none: the generated sample payload,
    // also written to out/payload.
    std::optional<std::filesystem::path> payload;
    bool images = false; // each disk as out/diskN.img, a FAT12 image of the set's format
};

// True when the set stores this entry packed: its source name ends in "bin".
bool stored_packed(const CatalogueEntry& entry);

struct DiskFile {
    std::string name; // as on the disk
    std::vector<std::uint8_t> bytes;
};

class DistBuilder {
  public:
    explicit DistBuilder(DistOptions options);

    // Writes out/disk1 ... out/diskN, each folder (or image) replaced as a whole. The
    // payload is read and the set checked first: a missing file or a set that
    // does not fit its disks writes nothing. False with `error` saying why.
    bool build(std::string& error);

    int disk_count() const { return options_.set == DiskSet::Low ? 4 : 2; }
    const DiskFormat& format() const;

    // The distribution's file date, given to every file written (even seconds,
    // as a FAT directory entry keeps them).
    static constexpr std::int64_t FILE_TIME = 667828800; // 1991-03-01 12:00:00 UTC

  private:
    bool load_payload(std::string& error);
    bool lay_out(std::string& error);
    bool write_all(std::string& error);

    DistOptions options_;
    std::vector<std::vector<std::uint8_t>> contents_; // unpacked, by catalogue index
    std::vector<std::vector<DiskFile>> disks_;        // index 0 is disk 1
};

} // namespace tl5pack
