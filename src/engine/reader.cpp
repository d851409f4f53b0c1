// The reading phase: selected distribution files into the pool, each behind
// its image header.
#include "engine/reader.hpp"

#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/letter_case.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "engine/disk_prompt.hpp"
#include "engine/pool.hpp"
#include "engine/writer.hpp"
#include "platform/rtl_handles.hpp"

#include <cstring>

namespace {

// The open distribution file, the length its header gives, and how many of
// its bytes the pool has taken so far (over all cycles).
int source_handle = -1;
std::int32_t source_length = 0;
std::int32_t source_taken = 0;

// Every cycle after the first follows a writing phase, which has put the
// destination disk into the drive even when it finished no file.
bool first_cycle = true;

[[noreturn]] void fail_source(std::int16_t code) {
    set_error_subject(source_path);
    abort_install(code);
}

bool is_batch_entry(const char* name) {
    return same_name(name, "install.");
}

const char* batch_extension() {
    return settings.protected_mode ? "CMD" : "BAT";
}

void form_source_path(const CatalogueEntry& entry) {
    std::strcpy(source_path, settings.source_drive);
    std::strcat(source_path, entry.source_name);
    if (is_batch_entry(entry.source_name)) std::strcat(source_path, batch_extension());
}

void put_le(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void lay_header(const CatalogueEntry& entry, std::int32_t length) {
    std::uint8_t* header = pool.read_pos;
    std::memset(header, 0, HEADER_NAME_SIZE);
    char* name = reinterpret_cast<char*>(header);
    std::strcpy(name, entry.dest_name);
    if (is_batch_entry(entry.dest_name)) std::strcat(name, batch_extension());
    put_le(header + HEADER_LENGTH_OFFSET, static_cast<std::uint32_t>(length), 4);
    put_le(header + HEADER_COMPRESSED_OFFSET, entry.compressed ? 1 : 0, 2);
    pool.read_pos += HEADER_SIZE;
}

BufferSlot& current_chunk() {
    return pool.slots[pool.current_slot];
}

// Moves reading on to the next chunk; false when the current one is the last.
bool next_chunk() {
    if (pool.current_slot >= pool.last_slot) return false;
    ++pool.current_slot;
    pool.read_pos = current_chunk().base;
    return true;
}

enum class ReadEnd { FileDone, PoolFull };

// Reads the open file into the pool, never past the length its header gives.
ReadEnd read_file_bytes() {
    for (;;) {
        BufferSlot& chunk = current_chunk();
        const std::int32_t room = static_cast<std::int32_t>(chunk.limit - pool.read_pos);
        const std::int32_t remaining = source_length - source_taken;
        const std::int32_t ask = remaining < room ? remaining : room;
        int got = 0;
        if (ask > 0) {
            got = rt_read(source_handle, pool.read_pos, static_cast<unsigned>(ask));
            if (got < 0) {
                rt_close(source_handle);
                fail_source(AbortReason::SOURCE_READ);
            }
        }
        if (got == 0) {
            // A file that ends before its header's length would leave the
            // writer taking the next file's bytes as its own.
            rt_close(source_handle);
            if (remaining > 0) fail_source(AbortReason::SOURCE_READ);
            chunk.fill = pool.read_pos;
            return ReadEnd::FileDone;
        }
        pool.read_pos += got;
        source_taken += got;
        if (pool.read_pos == chunk.limit) {
            chunk.fill = chunk.limit;
            if (!next_chunk()) {
                rt_close(source_handle);
                return ReadEnd::PoolFull;
            }
        }
    }
}

// Opens the partly read file again where the previous cycle stopped.
void reopen_source() {
    source_handle = rt_open(source_path, RT_O_RDONLY | RT_O_BINARY);
    if (source_handle == -1) fail_source(AbortReason::SOURCE_REOPEN);
    if (rt_filelength(source_handle) < source_length) {
        rt_close(source_handle);
        fail_source(AbortReason::SOURCE_READ);
    }
    if (rt_lseek(source_handle, progress.bytes_done, RT_SEEK_SET) == -1) {
        rt_close(source_handle);
        fail_source(AbortReason::SOURCE_SEEK);
    }
    source_taken = progress.bytes_done;
}

// Header for the entry being started; false when it has to wait for the next cycle.
bool start_source(const CatalogueEntry& entry) {
    if (current_chunk().limit - pool.read_pos < HEADER_SIZE + 1) {
        current_chunk().fill = pool.read_pos;
        if (!next_chunk()) return false;
    }
    source_handle = rt_open(source_path, RT_O_RDONLY | RT_O_BINARY);
    if (source_handle == -1) fail_source(AbortReason::SOURCE_OPEN);
    const long length = rt_filelength(source_handle);
    if (length < 0 || length > INT32_MAX) {
        rt_close(source_handle);
        fail_source(AbortReason::SOURCE_READ);
    }
    source_length = static_cast<std::int32_t>(length);
    source_taken = 0;
    lay_header(entry, source_length);
    return true;
}

} // namespace

void read_phase() {
    cover_esc_hint();
    clear_work_area();
    if (settings.floppy_target == 1 && !first_cycle)
        prompt_for_disk(DISTRIBUTION_DISK_PROMPT, progress.disk_in_drive);
    first_cycle = false;
    if (pool.last_slot < 0) return;
    for (;;) {
        if (progress.read_index >= catalogue_count) return;
        if (progress.file_partly_read) {
            reopen_source();
        } else {
            const CatalogueEntry& entry = catalogue[progress.read_index];
            if (!entry.selected) {
                ++progress.read_index;
                ++progress.write_index;
                continue;
            }
            progress.disk_needed = entry_disk(entry);
            form_source_path(entry);
            if (progress.disk_needed != progress.disk_in_drive) {
                prompt_for_disk(DISTRIBUTION_DISK_PROMPT, progress.disk_needed);
                progress.disk_in_drive = progress.disk_needed;
            }
            if (!start_source(entry)) return;
        }
        cover_esc_hint();
        show_status("Reading", source_path);
        if (read_file_bytes() == ReadEnd::PoolFull) {
            progress.file_partly_read = true;
            return;
        }
        progress.file_partly_read = false;
        ++progress.read_index;
    }
}
