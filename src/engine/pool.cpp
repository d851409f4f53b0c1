// The buffer pool, the counters the reading and writing phases share, and
// the status line both phases write.
#include "engine/pool.hpp"

#include "console/screen.hpp"
#include "driver/letter_case.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_misc.hpp"

BufferPool pool = {{}, -1, 0, CHUNK_SIZE, nullptr};
InstallProgress progress = {};
char source_path[32] = {};

static void record_chunk(int slot, std::uint8_t* block, std::uint16_t size) {
    pool.slots[slot] = BufferSlot{block, block, block + size};
}

void allocate_pool(std::uint32_t memory_limit) {
    std::uint32_t total = 0;
    int held = 0;
    while (total + pool.chunk_size <= memory_limit && held < POOL_SLOTS) {
        auto* block = static_cast<std::uint8_t*>(rt_farmalloc(pool.chunk_size));
        if (block == nullptr) break;
        record_chunk(held++, block, pool.chunk_size);
        total += pool.chunk_size;
    }
    pool.last_slot = static_cast<std::int16_t>(held - 1);
    if (held == POOL_SLOTS) return;
    // One last, smaller chunk: halve the size until it fits and is granted.
    for (;;) {
        if (total + pool.chunk_size <= memory_limit) {
            auto* block = static_cast<std::uint8_t*>(rt_farmalloc(pool.chunk_size));
            if (block != nullptr) {
                record_chunk(held, block, pool.chunk_size);
                ++pool.last_slot;
                return;
            }
        }
        if (pool.chunk_size <= 39) return;
        pool.chunk_size = static_cast<std::uint16_t>(pool.chunk_size / 2);
    }
}

void show_status(const char* word, char* path) {
    upper_case(path);
    write_at(10, 10, 1, ScreenAttrs::BOX, "%s %-40s", word, path);
    VioSetCurPos(10, 8, 0);
}
