// The writing phase: empties the pool into the destination files, through
// the replaceable byte sink, and stamps each finished file.
#include "engine/writer.hpp"

#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "engine/disk_prompt.hpp"
#include "engine/lzw.hpp"
#include "engine/pool.hpp"
#include "platform/os2.hpp"
#include "platform/rtl.hpp"

#include <cctype>
#include <cstring>

ByteSink byte_sink = put_byte;
char dest_path[40] = {};
char* output_buffer = nullptr;

namespace {

RtFile* output_stream = nullptr;
std::int32_t current_length = 0;
bool decompressing = false;
std::int32_t percent_shown = 0;
std::uint8_t* write_pos = nullptr;

[[noreturn]] void fail_dest(std::int16_t code) {
    set_error_subject(dest_path);
    abort_install(code);
}

// A destination file that cannot be trusted must not be left behind.
[[noreturn]] void discard_dest(std::int16_t code) {
    rt_fclose(output_stream);
    output_stream = nullptr;
    DosDelete(dest_path, 0);
    fail_dest(code);
}

void open_stream(const char* mode, std::int16_t code) {
    output_stream = rt_fopen(dest_path, mode);
    if (output_stream == nullptr) fail_dest(code);
    rt_setvbuf(output_stream, output_buffer, RT_IOFBF, OUTPUT_BUFFER_SIZE);
}

void close_stream() {
    const int rc = rt_fclose(output_stream);
    output_stream = nullptr;
    if (rc != 0) fail_dest(AbortReason::DEST_WRITE);
}

std::uint32_t get_le(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

bool starts_with_install(const char* name) {
    const char* batch = "install";
    for (; *batch; ++name, ++batch) {
        if (std::tolower(static_cast<unsigned char>(*name)) != *batch) return false;
    }
    return true;
}

void form_dest_path(const char* name) {
    if (starts_with_install(name) && settings.floppy_target != 0) {
        // The batch file goes into the root of the destination disk.
        dest_path[0] = settings.target_path[0];
        dest_path[1] = '\0';
        std::strcat(dest_path, ":\\");
    } else {
        std::strcpy(dest_path, settings.target_path);
        const std::size_t length = std::strlen(dest_path);
        if (length == 0 || dest_path[length - 1] != '\\') std::strcat(dest_path, "\\");
    }
    std::strcat(dest_path, name);
}

// Takes the header at write_pos and creates its file; false when the pool
// holds nothing more this cycle.
bool begin_file() {
    const BufferSlot& chunk = pool.slots[pool.current_slot];
    if (write_pos == chunk.fill) {
        if (pool.current_slot >= pool.last_slot) return false;
        ++pool.current_slot;
        write_pos = pool.slots[pool.current_slot].base;
    }
    current_length = static_cast<std::int32_t>(get_le(write_pos + HEADER_LENGTH_OFFSET, 4));
    char name[HEADER_NAME_SIZE + 1] = {};
    std::memcpy(name, write_pos, HEADER_NAME_SIZE);
    form_dest_path(name);
    decompressing = get_le(write_pos + HEADER_COMPRESSED_OFFSET, 2) == 1;
    open_stream("wb", AbortReason::DEST_CREATE);
    write_pos += HEADER_SIZE;
    byte_sink = put_byte;
    if (decompressing && lzw_begin(&byte_sink) == 0) {
        set_error_subject("decompression");
        abort_install(AbortReason::DECODER_START);
    }
    percent_shown = 0;
    return true;
}

void show_progress() {
    const auto p =
        static_cast<std::int32_t>(std::int64_t{progress.bytes_done} * 100 / current_length);
    if (p > percent_shown) {
        ++percent_shown;
        write_at(12, 10, 0, ScreenAttrs::BOX, "Current file: %3ld%% completed",
                 static_cast<long>(percent_shown));
    }
}

// Pushes the file's bytes from the pool; false when the pool ran out first.
bool take_bytes() {
    while (progress.bytes_done < current_length) {
        if (byte_sink(*write_pos) == -1) {
            if (decompressing && lzw_failed) discard_dest(AbortReason::DEST_DECOMPRESS);
            fail_dest(AbortReason::DEST_WRITE);
        }
        ++write_pos;
        ++progress.bytes_done;
        const BufferSlot& chunk = pool.slots[pool.current_slot];
        if (write_pos == chunk.fill) {
            if (pool.current_slot < pool.last_slot) {
                ++pool.current_slot;
                write_pos = pool.slots[pool.current_slot].base;
            } else if (progress.bytes_done != current_length ||
                       progress.read_index != catalogue_count) {
                progress.file_partly_written = true;
                close_stream();
                return false;
            }
        }
        show_progress();
    }
    return true;
}

void finish_file() {
    if (rt_fflush(output_stream) != 0) fail_dest(AbortReason::DEST_WRITE);
    // A compressed file is whole only when its code stream ended cleanly.
    if (decompressing && (lzw_failed || lzw_hooked())) {
        lzw_unhook();
        discard_dest(AbortReason::DEST_DECOMPRESS);
    }
    if (DosSetFileInfo(static_cast<HFILE>(rt_fileno(output_stream)), 1,
                       reinterpret_cast<const BYTE*>(&settings.file_stamp),
                       sizeof settings.file_stamp) != NO_ERROR)
        fail_dest(AbortReason::DEST_STAMP);
    close_stream();
    ++progress.write_index;
    progress.bytes_done = 0;
    progress.file_partly_written = false;
}

} // namespace

std::int16_t put_byte(std::uint16_t byte) {
    if (rt_fputc(byte, output_stream) == RT_EOF) return -1;
    return static_cast<std::int16_t>(byte);
}

void write_phase() {
    if (settings.floppy_target == 1) prompt_for_disk(DESTINATION_DISK_PROMPT, DESTINATION_DISK);
    pool.current_slot = 0;
    write_pos = pool.slots[0].base;
    while (progress.write_index < catalogue_count) {
        if (progress.bytes_done != 0) {
            open_stream("ab", AbortReason::DEST_APPEND);
        } else if (!begin_file()) {
            return;
        }
        show_status(decompressing ? "Decompressing" : "Writing", dest_path);
        if (!take_bytes()) return;
        finish_file();
    }
}
