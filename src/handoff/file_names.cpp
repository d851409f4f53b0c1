#include "driver/settings.hpp"
#include "handoff/handoff_files.hpp"

#include <cstdio>
#include <cstring>

void target_file_name(char* out, std::size_t size, const char* name) {
    const std::size_t n = std::strlen(settings.target_path);
    const bool has_slash = n > 0 && settings.target_path[n - 1] == '\\';
    std::snprintf(out, size, "%s%s%s", settings.target_path, has_slash ? "" : "\\", name);
}

void source_root_file_name(char* out, std::size_t size, const char* name) {
    std::snprintf(out, size, "%s\\%s", settings.source_drive, name);
}
