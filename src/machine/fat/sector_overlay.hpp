// A disk whose changes go to a file of their own, its base read only and
// never written. The file begins with a header that names the base by its
// size and the SHA-256 of its sectors, so that it is refused on another
// disk; then come records of one changed sector each, its number (8 bytes,
// little-endian) and its bytes. A sector changed again is rewritten in its
// record; a new one is appended, so that every write lands in the order it
// was made and a killed writer leaves at worst a record cut short at the
// end, which is dropped.
#pragma once

#include "machine/fat/sector_source.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace machine::fat {

constexpr std::uint32_t OVERLAY_SECTOR = 512;

class SectorOverlay final : public SectorSource {
  public:
    // The changes kept at path: the file is made when missing (unless
    // readonly, when a missing one is an error) and locked exclusively
    // (shared when readonly). Null with `error` (one line).
    static std::unique_ptr<SectorOverlay> open(std::unique_ptr<SectorSource> base,
                                               const std::string& path, bool readonly,
                                               std::string& error);
    // Changes kept for as long as the source lives, in a file that has no
    // name and so goes with the process however it ends.
    static std::unique_ptr<SectorOverlay> snapshot(std::unique_ptr<SectorSource> base,
                                                   std::string& error);
    ~SectorOverlay() override;
    SectorOverlay(const SectorOverlay&) = delete;
    SectorOverlay& operator=(const SectorOverlay&) = delete;

    std::uint64_t bytes() const override { return base_->bytes(); }
    bool read_only() const override { return readonly_; }
    bool read(std::uint64_t at, std::span<std::uint8_t> out) const override;
    bool write(std::uint64_t at, std::span<const std::uint8_t> data) override;
    bool sync() override;
    // The base's, else the overlay file's: either one gone takes changes with it.
    MediumPlace place() const override;

    // The numbers of the sectors that differ from the base's, in order.
    std::vector<std::uint64_t> changed() const;

  private:
    SectorOverlay(std::unique_ptr<SectorSource> base, int fd, bool readonly)
        : base_(std::move(base)), fd_(fd), readonly_(readonly) {}
    std::string load();
    bool sector(std::uint64_t n, std::uint8_t* out) const; // whole, base bytes past its end zero
    bool put(std::uint64_t n, const std::uint8_t* bytes);

    std::unique_ptr<SectorSource> base_;
    int fd_;
    bool readonly_;
    bool written_ = false; // since the last sync
    std::string path_;     // empty for a snapshot
    std::uint64_t device_ = 0, node_ = 0;
    std::uint64_t end_ = 0;                       // where the next record goes
    std::map<std::uint64_t, std::uint64_t> data_; // sector number -> its bytes' offset
};

// SHA-256 of every byte of the source, lower-case hex.
std::string source_digest(const SectorSource& source);

} // namespace machine::fat
