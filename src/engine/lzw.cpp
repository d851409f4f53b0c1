#include "engine/lzw.hpp"

#include "engine/lzw_runs.hpp"
#include "engine/lzw_state.hpp"
#include "engine/lzw_table.hpp"
#include "platform/rtl_misc.hpp"

#include <cstring>

using namespace lzw_state;

std::uint16_t lzw_failed = 0;

std::uint16_t lzw_reserve_table() {
    if (links != nullptr) return 1;
    const std::uint32_t bytes = (LZW_MAX_CODES + 1) * sizeof(LinkRecord);
    void* block = rt_farmalloc(bytes);
    if (block == nullptr) return 0;
    // Stale entries are reached only through parent chains; keep them defined.
    std::memset(block, 0, bytes);
    links = static_cast<LinkRecord*>(block);
    return 1;
}

std::uint16_t lzw_begin(ByteSink* hooked) {
    if (lzw_reserve_table() == 0) return 0;
    links[lzw_table::SCRATCH].link = NO_ENTRY;
    for (unsigned code = 0; code < lzw_table::LITERALS; ++code)
        lzw_table::set_literal(static_cast<EntryRef>(code));
    lzw_table::set_controls();
    state.bit_buffer = 0;
    state.bit_count = 0;
    restart_widths(state);
    lzw_failed = 0;
    // A first code that is not a clear adds to the string of the code left
    // from before.
    walk_links = state.prev_code >= CODE_FIRST_FREE;
    // Otherwise every entry is added again before it is read.
    if (!walk_links) lzw_table::expect_pairs();
    hooked_sink = hooked;
    downstream = *hooked;
    direct_now = direct != nullptr && downstream == direct->put;
    *hooked = lzw_push;
    return 1;
}

void lzw_unhook() {
    if (hooked_sink == nullptr) return;
    *hooked_sink = downstream;
    hooked_sink = nullptr;
}

bool lzw_hooked() {
    return hooked_sink != nullptr;
}

std::size_t lzw_push_bytes(const std::uint8_t* bytes, std::size_t count, bool& failed) {
    failed = false;
    if (hooked_sink == nullptr || count == 0) return 0;
    return lzw_runs::push_run(bytes, count, failed, *hooked_sink == lzw_push_first);
}

void lzw_direct_output(const SinkBuffer* buffer) {
    direct = buffer;
    direct_now = direct != nullptr && hooked_sink != nullptr && downstream == direct->put;
}
