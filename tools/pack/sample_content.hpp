// Deterministic, plausible file contents for the sample distribution: the
// same name and size always give the same bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tl5pack {

enum class ContentKind {
    Document,       // prose with headings, CR LF lines
    Script,         // script source lines
    ModemDatabase,  // one modem a line, comma-separated fields
    Program,        // executable-like: header, code, strings, tables
    CompiledScript, // token stream with string literals
    Data,           // fixed-size records
    Icon,           // header and a small bitmap
    Random,         // incompressible bytes (benchmarks and tests)
};

std::vector<std::uint8_t> sample_content(ContentKind kind, std::string_view seed_name,
                                         std::size_t size);

} // namespace tl5pack
