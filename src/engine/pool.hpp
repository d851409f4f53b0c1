// The buffer pool, the file image header and the shared progress counters.
#pragma once

#include <cstdint>

struct BufferSlot {
    std::uint8_t* base;
    std::uint8_t* fill;
    std::uint8_t* limit;
};

constexpr int POOL_SLOTS = 10;
constexpr std::uint16_t CHUNK_SIZE = 63000;

struct BufferPool {
    BufferSlot slots[POOL_SLOTS];
    std::int16_t last_slot;
    std::int16_t current_slot;
    std::uint16_t chunk_size;
    std::uint8_t* read_pos;
};
extern BufferPool pool;

// FileImageHeader, 20 bytes in the pool: name[14] NUL-padded, length
// (signed 32-bit, LSB first) at 14, compressed (16-bit, LSB first) at 18.
constexpr int HEADER_SIZE = 20;
constexpr int HEADER_NAME_SIZE = 14;
constexpr int HEADER_LENGTH_OFFSET = 14;
constexpr int HEADER_COMPRESSED_OFFSET = 18;

struct InstallProgress {
    std::int16_t read_index;
    std::int16_t write_index;
    std::int16_t disk_needed;
    std::int16_t disk_in_drive;
    bool file_partly_read;
    bool file_partly_written;
    std::int32_t bytes_done;
};
extern InstallProgress progress;

// The distribution file being read; kept while it continues into the next cycle.
extern char source_path[32];

void allocate_pool(std::uint32_t memory_limit);
// Upper-cases path in place and writes "%s %-40s" at row 10, column 10.
void show_status(const char* word, char* path);
