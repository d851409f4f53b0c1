// Images for the FAT library's tests: made and judged by the real tools,
// opened through FatImage, with whole-file reads and writes.
#pragma once

#include "machine/drives/fs_result.hpp"
#include "machine/fat/fat_image.hpp"
#include "support/fat_tools.hpp"
#include "support/temp_dir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fattest {

using machine::fat::FatImage;
using machine::fat::FatPath;
using tl5test::mcopy_to;
using tl5test::mtype;

// "TL5\\X.TXT" as path parts.
inline FatPath parts(const std::string& dos) {
    FatPath out;
    std::string part;
    std::istringstream in(dos);
    // Empty parts are dropped, so a leading, trailing or doubled backslash changes nothing:
    // "\\TL5\\\\X.TXT" gives the same two parts as "TL5\\X.TXT".
    while (std::getline(in, part, '\\'))
        if (!part.empty()) out.push_back(part);
    return out;
}

struct MountAs {
    bool readonly = false;
};

// A failed mount is recorded as a test failure with its reason, but the test runs on with a null
// pointer, so callers check it before use.
inline std::unique_ptr<FatImage> mount(const std::string& image, const MountAs& as = {}) {
    std::string error;
    auto v = FatImage::mount(image, as.readonly, error);
    EXPECT_NE(v, nullptr) << image << ": " << error;
    return v;
}

// The whole file, or the DOS error as text.
inline std::string read_all(FatImage& v, const std::string& dos) {
    int file = 0;
    bool created = false;
    if (const machine::FsResult err = v.open(parts(dos), {}, file, created); !err.ok())
        return "error " + std::to_string(err.dos);
    std::string out(v.size(file), '\0');
    std::size_t got = 0;
    const machine::FsResult err =
        v.read(file, 0, std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()), got);
    // Closed before the read's result is looked at, so a failed read leaves no file open in the
    // volume.
    v.close(file);
    if (!err.ok()) return "error " + std::to_string(err.dos);
    // A short read shows as a shorter string, not as one padded with zero bytes.
    out.resize(got);
    return out;
}

// Creates or replaces a file.
inline machine::FsResult write_all(FatImage& v, const std::string& dos, const std::string& content,
                                   std::size_t chunk = 2048) {
    int file = 0;
    bool created = false;
    machine::fat::FatOpen how;
    how.write = how.create = how.truncate = true;
    if (const machine::FsResult err = v.open(parts(dos), how, file, created); !err.ok()) return err;
    machine::FsResult result;
    // 3000 bytes with the default chunk go as 2048 at 0, then 952 at 2048. Empty content writes
    // nothing and leaves the file truncated by the open. A chunk of 0 would never end.
    for (std::size_t at = 0; at < content.size() && result.ok(); at += chunk) {
        const std::size_t n = std::min(chunk, content.size() - at);
        std::size_t written = 0;
        result = v.write(file, at,
                         std::span(reinterpret_cast<const std::uint8_t*>(content.data() + at), n),
                         written);
    }
    // The close runs even after a failed write, whose error is then the one returned.
    const machine::FsResult closed = v.close(file);
    return result.ok() ? closed : result;
}

inline std::string file_bytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void put_bytes(const std::string& path, std::uint64_t at,
                      const std::vector<std::uint8_t>& bytes) {
    // Opening for both in and out keeps the bytes around the patch; out alone would empty the
    // image first.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Deterministic file contents of n bytes.
inline std::string pattern(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    unsigned x = seed * 2654435761u + 12345;
    for (char& c : s) {
        // Unsigned arithmetic wraps, so the bytes are the same on each run, and a shorter pattern
        // is the start of a longer one with the same seed.
        x = x * 1103515245u + 12345;
        // The low bits of such a generator repeat after a few steps, so higher ones are taken.
        c = static_cast<char>(x >> 16);
    }
    return s;
}

// fsck.fat -n finds nothing to repair.
inline void expect_clean(const std::string& image) {
    const tl5test::ExternalRun r = tl5test::fsck_check(image);
    EXPECT_EQ(r.status, 0) << r.out;
}

} // namespace fattest
