// What a host file holds now: its size, the SHA-256 of its content and its
// last-write time as a DOS date and time. The install log records it and
// `tl5pack verify` compares it again later.
#pragma once

#include "machine/drives/dos_stamp.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace machine {

struct FileFacts {
    std::uint64_t bytes = 0;
    std::string sha256; // lower-case hex; empty when not asked for
    std::uint16_t dos_date = 0, dos_time = 0;
    // Which host file holds it (both 0 on an image): a file written in a
    // folder that was then replaced is not at its path.
    std::uint64_t device = 0, node = 0;
};

// Whether SHA-256 can be worked out here (natively OpenSSL's libcrypto,
// opened on first use; in the web build the platform's Web Crypto); error
// says why not.
bool sha256_available(std::string& error);

// SHA-256 of bytes given in pieces (sha256.cpp, sha256_web.cpp). Throws
// std::runtime_error when sha256_available() is false.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(const void* data, std::size_t n);
    std::string hex(); // lower case; ends the digest

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// False (errno set) when the file cannot be read.
bool file_facts(const std::string& host, bool digest, FileFacts& out);

} // namespace machine
