#include "machine/records/file_digest.hpp"

#include "machine/drives/dos_stamp.hpp"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

// libcrypto is opened at the first digest, not at every start: loading and
// relocating it takes longer than a whole headless installation's own work,
// and only runs that keep or check an install log digest anything.
struct Crypto {
    decltype(&EVP_MD_CTX_new) ctx_new = nullptr;
    decltype(&EVP_MD_CTX_free) ctx_free = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
    std::string error; // empty once every call is bound
};

template <typename F> void bind(void* lib, const char* name, F& f, std::string& error) {
    f = reinterpret_cast<F>(::dlsym(lib, name));
    if (f == nullptr && error.empty()) error = std::string(TL5_CRYPTO_LIBRARY ": no ") + name;
}

Crypto open_crypto() {
    Crypto c;
    void* lib = ::dlopen(TL5_CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        const char* why = ::dlerror();
        c.error = why != nullptr ? why : "cannot open " TL5_CRYPTO_LIBRARY;
        return c;
    }
    // Kept open to the end: the calls stay bound.
    bind(lib, "EVP_MD_CTX_new", c.ctx_new, c.error);
    bind(lib, "EVP_MD_CTX_free", c.ctx_free, c.error);
    bind(lib, "EVP_sha256", c.sha256, c.error);
    bind(lib, "EVP_DigestInit_ex", c.init, c.error);
    bind(lib, "EVP_DigestUpdate", c.update, c.error);
    bind(lib, "EVP_DigestFinal_ex", c.final, c.error);
    return c;
}

const Crypto& crypto() {
    static const Crypto c = open_crypto();
    return c;
}

} // namespace

bool sha256_available(std::string& error) {
    error = crypto().error;
    return error.empty();
}

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
    ~State() {
        if (ctx != nullptr) crypto().ctx_free(ctx);
    }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    const Crypto& c = crypto();
    if (!c.error.empty()) throw std::runtime_error("SHA-256: " + c.error);
    state_->ctx = c.ctx_new();
    if (state_->ctx == nullptr || c.init(state_->ctx, c.sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t n) {
    crypto().update(state_->ctx, data, n);
}

std::string Sha256::hex() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    crypto().final(state_->ctx, md, &len);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += HEX[md[i] >> 4];
        out += HEX[md[i] & 0x0F];
    }
    return out;
}

namespace {

bool digest_fd(int fd, std::string& hex) {
    Sha256 sha;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        sha.update(buf, static_cast<std::size_t>(n));
    }
    hex = sha.hex();
    return true;
}

} // namespace

bool file_facts(const std::string& host, bool digest, FileFacts& out) {
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.bytes = static_cast<std::uint64_t>(st.st_size);
        const DosStamp stamp = to_dos_stamp(st.st_mtime);
        out.dos_date = stamp.date;
        out.dos_time = stamp.time;
        out.sha256.clear();
        if (digest) ok = digest_fd(fd, out.sha256);
    } else if (errno == 0) {
        errno = EISDIR;
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

} // namespace machine
