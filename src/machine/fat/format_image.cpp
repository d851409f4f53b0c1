/*
 * Builds a blank floppy image in memory, then writes it to a new or truncated host file.
 */
#include "machine/fat/format_image.hpp"

#include "machine/fat/boot_sector.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace machine::fat {

std::string format_image(const std::string& path, std::uint64_t format_bytes,
                         std::uint32_t serial) {
    FatLayout l;
    // The size is checked before the file is opened, so a refused size leaves an existing file as
    // it was.
    if (!classic_format(format_bytes, l))
        return "no floppy format of " + std::to_string(format_bytes) + " bytes";
    std::vector<std::uint8_t> image(format_bytes, 0);
    write_boot_sector(l, serial, std::span(image.data(), l.bytes_per_sector));
    for (std::uint32_t copy = 0; copy < l.fat_count; ++copy) {
        std::uint8_t* fat = image.data() + l.fat_offset(copy);
        // With a media byte of F0, the first two 12-bit entries read FF0 and FFF.
        fat[0] = l.media; // entries 0 and 1: the media byte, then an end mark
        fat[1] = 0xFF;
        fat[2] = 0xFF;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return path + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < image.size()) {
        const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close() may change errno, so the write's error is saved first.
            const int err = errno;
            ::close(fd);
            return path + ": " + std::strerror(err);
        }
        done += static_cast<std::size_t>(n);
    }
    // A delayed write error can surface at close.
    if (::close(fd) != 0) return path + ": " + std::strerror(errno);
    return {};
}

} // namespace machine::fat
