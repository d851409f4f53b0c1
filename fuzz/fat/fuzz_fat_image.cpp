// The FAT image layer on any image: mount it, walk and read the whole tree,
// write, append, delete and make a directory, then mount it again. Damage
// may give errors, never a crash or a hang; an image that mounted once
// mounts again after our own writes, with the file we wrote intact.
#include "machine/fat/fat_image.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using machine::fat::FatImage;
using machine::fat::FatNode;
using machine::fat::FatOpen;
using machine::fat::FatPath;

constexpr std::size_t MAX_DEPTH = 8;
constexpr std::size_t MAX_ENTRIES = 256;

void walk(FatImage& v, FatPath& dir, std::size_t& budget) {
    std::vector<FatNode> list;
    if (!v.list(dir, list).ok()) return;
    for (const FatNode& n : list) {
        if (budget == 0) return;
        --budget;
        dir.push_back(n.name);
        if (n.is_dir()) {
            if (dir.size() < MAX_DEPTH) walk(v, dir, budget);
        } else {
            int file = 0;
            bool created = false;
            if (v.open(dir, {}, file, created).ok()) {
                std::uint8_t buf[4096];
                std::size_t got = 0;
                for (std::uint64_t at = 0; at < 65536; at += sizeof buf)
                    if (!v.read(file, at, buf, got).ok() || got == 0) break;
                v.close(file);
            }
        }
        dir.pop_back();
    }
}

// True when every byte was written and the file closed without an error.
bool write_file(FatImage& v, const FatPath& path, const std::string& text, bool append) {
    FatOpen how;
    how.write = true;
    how.create = true;
    how.truncate = !append;
    int file = 0;
    bool created = false;
    if (!v.open(path, how, file, created).ok()) return false;
    std::size_t n = 0;
    const machine::FsResult err =
        v.write(file, append ? v.size(file) : 0,
                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), n);
    return v.close(file).ok() && err.ok() && n == text.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("fuzz.img", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::string text(3000, 'z');
    std::string error;
    bool mounted = false;
    bool wrote = false;
    if (auto v = FatImage::mount(path, false, error)) {
        mounted = true;
        FatPath root;
        std::size_t budget = MAX_ENTRIES;
        walk(*v, root, budget);
        std::vector<FatNode> list;
        if (v->list({}, list).ok() && !list.empty()) {
            const FatPath first{list.front().name};
            if (list.front().is_dir()) {
                v->make_dir({list.front().name, "NEWDIR"});
                write_file(*v, {list.front().name, "INNER.TXT"}, text, false);
            } else {
                write_file(*v, first, text, true);
            }
            if (list.size() > 1 && !list.back().is_dir()) v->remove_file({list.back().name});
        }
        wrote = write_file(*v, {"FUZZ.TXT"}, text, false);
    }
    if (mounted) {
        // Our writes never break what made the image usable.
        auto again = FatImage::mount(path, true, error);
        if (!again) __builtin_trap();
        FatNode n;
        if (wrote && again->lookup({"FUZZ.TXT"}, n).ok()) {
            int file = 0;
            bool created = false;
            if (again->open({"FUZZ.TXT"}, {}, file, created).ok()) {
                std::string back(again->size(file), '\0');
                std::size_t got = 0;
                const std::span bytes(reinterpret_cast<std::uint8_t*>(back.data()), back.size());
                if (again->read(file, 0, bytes, got).ok() && back != text) __builtin_trap();
                again->close(file);
            }
        }
    }
    ::close(fd);
    return 0;
}
