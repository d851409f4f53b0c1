// Announcing key waits is the same wherever the keys come from: the host
// says in the environment that it types a script's keys at them.
#include "key_wait.hpp"

#include "machine/programs/key_wait_mark.hpp"

#include <cstdio>
#include <cstdlib>

namespace standin {

bool key_waits_announced() {
    const char* value = std::getenv(machine::KEY_WAITS_VARIABLE);
    return value != nullptr && *value != '\0';
}

void announce_key_wait() {
    if (!key_waits_announced()) return;
    std::fwrite(machine::KEY_WAIT_MARK.data(), 1, machine::KEY_WAIT_MARK.size(), stdout);
    std::fflush(stdout);
}

} // namespace standin
