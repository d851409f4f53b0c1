// Buffered streams of the run-time library. Bytes gather in the stream's
// buffer and go to the file a whole buffer at a time; a text stream writes
// '\n' as CR LF. A failed write of the buffer loses its contents, marks the
// stream, and shows as RT_EOF from the put that caused it and from every
// later flush and the close.
#include "platform/rtl_streams.hpp"
#include "platform/errors.hpp"
#include "platform/file_handles.hpp"
#include "platform/process.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <list>
#include <memory>
#include <string>

struct RtFile {
    HFILE handle = 0;
    bool text = false;
    bool can_write = false;
    int mode = RT_IOFBF;
    char* buf = nullptr;
    std::size_t size = 0;
    std::size_t used = 0;
    std::unique_ptr<char[]> own;
    bool error = false;
};

namespace {

// The C compilers of the time gave a stream 512 bytes unless told otherwise.
constexpr std::size_t DEFAULT_BUFFER = 512;

std::list<std::unique_ptr<RtFile>> streams;

// The stream last found in the list: a program puts its bytes into one
// stream at a time, so most checks end here instead of walking the list.
const RtFile* last_found = nullptr;

bool is_stream(const RtFile* f) {
    if (f == nullptr) return false;
    if (f == last_found) return true;
    if (std::none_of(streams.begin(), streams.end(), [f](const auto& s) { return s.get() == f; }))
        return false;
    last_found = f;
    return true;
}

// Writes what the buffer holds: false when that write failed.
bool flush_buffer(RtFile& f) {
    if (f.used == 0) return true;
    std::size_t written = 0;
    const USHORT err = platform::write_file(f.handle, f.buf, f.used, written);
    f.used = 0;
    if (err == NO_ERROR) return true;
    platform::set_doserrno(err);
    f.error = true;
    return false;
}

bool put_byte(RtFile& f, char c) {
    if (f.mode == RT_IONBF || f.buf == nullptr) {
        if (f.mode != RT_IONBF) {
            f.own = std::make_unique<char[]>(DEFAULT_BUFFER);
            f.buf = f.own.get();
            f.size = DEFAULT_BUFFER;
        } else {
            std::size_t written = 0;
            const USHORT err = platform::write_file(f.handle, &c, 1, written);
            if (err == NO_ERROR) return true;
            platform::set_doserrno(err);
            f.error = true;
            return false;
        }
    }
    f.buf[f.used++] = c;
    if (f.used == f.size || (f.mode == RT_IOLBF && c == '\n')) return flush_buffer(f);
    return true;
}

bool parse_mode(const char* mode, platform::OpenRequest& req, bool& text) {
    if (mode == nullptr) return false;
    const char kind = mode[0];
    if (kind != 'r' && kind != 'w' && kind != 'a') return false;
    bool plus = false;
    text = true;
    for (const char* p = mode + 1; *p != '\0'; ++p) {
        if (*p == 'b')
            text = false;
        else if (*p == 't')
            text = true;
        else if (*p == '+')
            plus = true;
        else
            return false;
    }
    req.mode =
        plus ? OPEN_ACCESS_READWRITE : (kind == 'r' ? OPEN_ACCESS_READONLY : OPEN_ACCESS_WRITEONLY);
    req.if_exists = kind == 'w' ? FILE_TRUNCATE : FILE_OPEN;
    req.create = kind != 'r';
    req.append = kind == 'a';
    req.text_read = text;
    return true;
}

} // namespace

RtFile* rt_fopen(const char* path, const char* mode) {
    if (platform::injected_failure("rt_fopen")) {
        platform::set_doserrno(ERROR_GEN_FAILURE);
        return nullptr;
    }
    platform::OpenRequest req;
    bool text = true;
    if (!parse_mode(mode, req, text)) {
        platform::set_doserrno(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HFILE h = 0;
    if (const USHORT err = platform::open_file(path, req, &h, nullptr); err != NO_ERROR) {
        platform::set_doserrno(err);
        return nullptr;
    }
    auto f = std::make_unique<RtFile>();
    f->handle = h;
    f->text = text;
    f->can_write = req.mode != OPEN_ACCESS_READONLY;
    streams.push_back(std::move(f));
    return streams.back().get();
}

int rt_setvbuf(RtFile* f, char* buf, int mode, std::size_t size) {
    if (!is_stream(f) || (mode != RT_IOFBF && mode != RT_IOLBF && mode != RT_IONBF)) return -1;
    if (mode != RT_IONBF && size == 0) return -1;
    flush_buffer(*f);
    f->mode = mode;
    f->own.reset();
    f->buf = nullptr;
    f->size = 0;
    if (mode == RT_IONBF) return 0;
    if (buf == nullptr) {
        f->own = std::make_unique<char[]>(size);
        buf = f->own.get();
    }
    f->buf = buf;
    f->size = size;
    return 0;
}

namespace {

[[gnu::noinline]] int put_checked(int c, RtFile* f) {
    if (!is_stream(f)) return RT_EOF;
    if (platform::injected_failure("rt_fputc")) return RT_EOF;
    if (!f->can_write) {
        platform::set_doserrno(ERROR_ACCESS_DENIED);
        f->error = true;
        return RT_EOF;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (f->text && byte == '\n' && !put_byte(*f, '\r')) return RT_EOF;
    if (!put_byte(*f, static_cast<char>(byte))) return RT_EOF;
    return byte;
}

} // namespace

int rt_fputc(int c, RtFile* f) {
    // Every byte of an installed file comes here: a byte that leaves room in
    // the buffer of the stream written last needs neither a write nor a
    // translation. Anything else, injected faults too, takes every check in
    // turn.
    const auto byte = static_cast<unsigned char>(c);
    if (!platform::any_injected_failure() && f != nullptr && f == last_found && f->can_write &&
        f->mode == RT_IOFBF && f->used + 1 < f->size && !(f->text && byte == '\n')) {
        f->buf[f->used++] = static_cast<char>(byte);
        return byte;
    }
    return put_checked(c, f);
}

char* rt_fputroom(RtFile* f, std::size_t& size) {
    size = 0;
    if (platform::any_injected_failure() || !is_stream(f) || !f->can_write || f->mode != RT_IOFBF ||
        f->text || f->buf == nullptr || f->used + 1 >= f->size)
        return nullptr;
    size = f->size - f->used - 1;
    return f->buf + f->used;
}

void rt_fputcommit(RtFile* f, std::size_t count) {
    if (!is_stream(f) || f->buf == nullptr || f->used + count >= f->size) return;
    f->used += count;
}

int rt_fputs(const char* s, RtFile* f) {
    if (s == nullptr) return RT_EOF;
    for (; *s != '\0'; ++s)
        if (rt_fputc(static_cast<unsigned char>(*s), f) == RT_EOF) return RT_EOF;
    return 0;
}

int rt_fprintf(RtFile* f, const char* format, ...) {
    if (!is_stream(f) || format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        va_end(args);
        return -1;
    }
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    for (int i = 0; i < n; ++i)
        if (rt_fputc(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), f) == RT_EOF)
            return -1;
    return n;
}

int rt_fflush(RtFile* f) {
    if (f == nullptr) {
        int rc = 0;
        for (const auto& s : streams)
            if (rt_fflush(s.get()) != 0) rc = RT_EOF;
        return rc;
    }
    if (!is_stream(f)) return RT_EOF;
    if (platform::injected_failure("rt_fflush")) return RT_EOF;
    return flush_buffer(*f) && !f->error ? 0 : RT_EOF;
}

int rt_fclose(RtFile* f) {
    if (!is_stream(f)) return RT_EOF;
    const bool flushed = flush_buffer(*f) && !f->error;
    const USHORT err = platform::close_file_handle(f->handle);
    if (err != NO_ERROR) platform::set_doserrno(err);
    if (last_found == f) last_found = nullptr;
    streams.remove_if([f](const auto& s) { return s.get() == f; });
    return flushed && err == NO_ERROR ? 0 : RT_EOF;
}

int rt_fileno(RtFile* f) {
    return is_stream(f) ? f->handle : -1;
}

namespace platform {

void close_all_files() {
    while (!streams.empty()) rt_fclose(streams.front().get());
    close_all_handles();
}

} // namespace platform
