/*
 * Reads a file named by an option whole into a string and turns each failure into an OptionError
 * that starts with the option and the path. The size is tested before reading, where fstat knows
 * it, and again as the chunks arrive.
 */
#include "host/option_file.hpp"

#include "host/option_error.hpp"
#include "machine/host/owned_fd.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// "1048576 bytes (1 MiB)".
std::string size_text(std::size_t limit) {
    const std::string bytes = std::to_string(limit) + " bytes";
    // Only whole MiB get the bracketed form: 1500000 stays "1500000 bytes".
    if (limit % (std::size_t{1} << 20) != 0) return bytes;
    return bytes + " (" + std::to_string(limit >> 20) + " MiB)";
}

} // namespace

std::string read_option_file(std::string_view option, const std::string& path, std::size_t limit) {
    const std::string named = std::string(option) + " " + path;
    const machine::OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw OptionError(named + ": cannot be read: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw OptionError(named + ": cannot be read: " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw OptionError(named + ": is a directory, not a file");
    const auto too_large = [&] {
        return OptionError(named + ": larger than " + size_text(limit) +
                           ", the most such a file may hold");
    };
    // The size of a pipe or device says nothing about what it will deliver, so only a regular file
    // is refused this early.
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit) throw too_large();
    std::string text;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw OptionError(named + ": cannot be read: " + std::strerror(errno));
        if (n == 0) return text;
        // Tested before the append, so text never grows past limit; exactly limit bytes still
        // pass.
        if (text.size() + static_cast<std::size_t>(n) > limit) throw too_large();
        text.append(buf, static_cast<std::size_t>(n));
    }
}

} // namespace host
