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
#include "platform/rtl_streams.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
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

// put_byte's stream buffer, for the decoder to write whole strings into.
std::uint8_t* put_byte_room(std::size_t& size) {
    return reinterpret_cast<std::uint8_t*>(rt_fputroom(output_stream, size));
}

void put_byte_commit(std::size_t count) {
    rt_fputcommit(output_stream, count);
}

const SinkBuffer put_byte_buffer = {put_byte, put_byte_room, put_byte_commit};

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
    lzw_direct_output(&put_byte_buffer);
    if (decompressing && lzw_begin(&byte_sink) == 0) {
        set_error_subject("decompression");
        abort_install(AbortReason::DECODER_START);
    }
    percent_shown = 0;
    return true;
}

// The bytes done at which the progress figure next grows: the first count
// whose percentage (truncated) passes the figure shown. Worked out once per
// percent instead of a division per byte.
std::int32_t next_percent_at() {
    const std::int64_t due = (std::int64_t{percent_shown} + 1) * current_length;
    return static_cast<std::int32_t>((due + 99) / 100);
}

// "Current file:  48% completed": the figure right-aligned in three places.
// Shown once per percent of every file, so formed by hand: printf's set-up
// cost more than all the rest of showing it.
void show_progress() {
    ++percent_shown;
    constexpr char LEAD[] = "Current file: ";
    constexpr char TRAIL[] = "% completed";
    char digits[12];
    const char* const digits_end = std::to_chars(digits, digits + sizeof digits, percent_shown).ptr;
    const auto width = static_cast<std::size_t>(digits_end - digits);
    char text[sizeof LEAD + sizeof digits + sizeof TRAIL];
    char* at = std::copy(LEAD, LEAD + sizeof LEAD - 1, text);
    if (width < 3) at = std::fill_n(at, 3 - width, ' ');
    at = std::copy(static_cast<const char*>(digits), digits_end, at);
    std::copy(TRAIL, TRAIL + sizeof TRAIL, at);
    write_text_at(12, 10, ScreenAttrs::BOX, text);
}

// Gives up to count bytes to the routine in byte_sink, as that many calls
// would: the decoder takes a run at once, put_byte's bytes go into the
// stream's buffer while it has room. Gives how many were taken; failed when
// the last of them gave -1.
std::size_t push_bytes(const std::uint8_t* at, std::size_t count, bool& failed) {
    failed = false;
    if (byte_sink == put_byte) {
        std::size_t room = 0;
        std::uint8_t* into = put_byte_room(room);
        if (room != 0) {
            const std::size_t n = room < count ? room : count;
            std::memcpy(into, at, n);
            put_byte_commit(n);
            return n;
        }
    } else if (lzw_hooked() && (byte_sink == lzw_push || byte_sink == lzw_push_first)) {
        return lzw_push_bytes(at, count, failed);
    }
    failed = byte_sink(*at) == -1;
    return 1;
}

// Pushes the file's bytes from the pool; false when the pool ran out first.
// Bytes go in runs that end where a chunk ends or the figure grows, so the
// checks after those bytes come where byte-wise pushes would make them.
bool take_bytes() {
    std::int32_t percent_at = next_percent_at();
    while (progress.bytes_done < current_length) {
        const BufferSlot& chunk = pool.slots[pool.current_slot];
        std::int64_t run =
            std::min<std::int64_t>(chunk.fill - write_pos, current_length - progress.bytes_done);
        run = std::max<std::int64_t>(
            1, std::min<std::int64_t>(run, std::int64_t{percent_at} - progress.bytes_done));
        bool failed = false;
        const std::size_t taken = push_bytes(write_pos, static_cast<std::size_t>(run), failed);
        if (failed) {
            if (decompressing && lzw_failed) discard_dest(AbortReason::DEST_DECOMPRESS);
            fail_dest(AbortReason::DEST_WRITE);
        }
        write_pos += taken;
        progress.bytes_done += static_cast<std::int32_t>(taken);
        if (static_cast<std::int64_t>(taken) < run) continue; // short of both checks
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
        if (progress.bytes_done >= percent_at) {
            show_progress();
            percent_at = next_percent_at();
        }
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
