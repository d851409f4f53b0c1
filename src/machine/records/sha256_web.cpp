// SHA-256 from the platform's Web Crypto: crypto.subtle in a page, node's
// webcrypto under node. Its digest is a promise over the whole content, so
// the pieces are kept until hex(), which waits for it as a key wait does
// (the program's stack is set aside until the promise settles).
#include "machine/records/file_digest.hpp"

#include <emscripten.h>

#include <stdexcept>
#include <vector>

namespace machine {

namespace {

// 1 when a SubtleCrypto is there.
EM_JS(int, web_crypto_present, (), {
    const c = typeof crypto != 'undefined' && crypto.subtle ? crypto : null;
    if (c) return 1;
    try {
        return typeof require == 'function' && require('crypto').webcrypto.subtle ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// The 32 bytes of the digest of data[0..n) into out; 0, or -1 when the
// platform refused.
EM_ASYNC_JS(int, web_sha256, (const unsigned char* data, size_t n, unsigned char* out), {
    const subtle = typeof crypto != 'undefined' && crypto.subtle
                       ? crypto.subtle
                       : require('crypto').webcrypto.subtle;
    try {
        const digest = await subtle.digest('SHA-256', HEAPU8.slice(data, data + n));
        HEAPU8.set(new Uint8Array(digest), out);
        return 0;
    } catch (e) {
        return -1;
    }
});

constexpr const char* NO_WEB_CRYPTO = "this page or runtime offers no Web Crypto";

} // namespace

bool sha256_available(std::string& error) {
    error = web_crypto_present() != 0 ? "" : NO_WEB_CRYPTO;
    return error.empty();
}

struct Sha256::State {
    std::vector<unsigned char> bytes;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    if (web_crypto_present() == 0)
        throw std::runtime_error(std::string("SHA-256: ") + NO_WEB_CRYPTO);
}

Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    state_->bytes.insert(state_->bytes.end(), p, p + n);
}

std::string Sha256::hex() {
    unsigned char md[32];
    if (web_sha256(state_->bytes.data(), state_->bytes.size(), md) != 0)
        throw std::runtime_error("SHA-256: Web Crypto refused the digest");
    state_->bytes.clear();
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : md) {
        out += HEX[b >> 4];
        out += HEX[b & 0x0F];
    }
    return out;
}

} // namespace machine
