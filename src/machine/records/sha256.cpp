// SHA-256 from OpenSSL's libcrypto, opened on first use.
#include "machine/records/file_digest.hpp"

#include <openssl/evp.h>

#include <dlfcn.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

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

} // namespace machine
