// Writes the inputs of the whole-process comparison: for each data kind,
// KIND.bin (the bare code stream tl5pack unpacks), KIND.gif (a GIF around
// the same code stream) and KIND.raw (what both must give back).
// Usage: bench_unpack_fixtures DIR [BYTES]
#include "pack/file_io.hpp"
#include "pack/gif_peer.hpp" // from tests/pack
#include "pack/lzw_encoder.hpp"
#include "pack/sample_content.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    using namespace tl5pack;
    if (argc < 2) {
        std::fputs("usage: bench_unpack_fixtures DIR [BYTES]\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::size_t size = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 16u << 20;
    std::filesystem::create_directories(dir);
    const std::pair<const char*, ContentKind> kinds[] = {{"text", ContentKind::Document},
                                                         {"binary", ContentKind::Program},
                                                         {"incompressible", ContentKind::Random}};
    for (const auto& [name, kind] : kinds) {
        const gif_peer::Shape shape = gif_peer::shape_for(size);
        const auto data = gif_peer::padded(sample_content(kind, "bench", size), shape);
        const auto stream = LzwEncoder::pack(data);
        std::string error;
        if (!write_whole_file(dir / (std::string(name) + ".raw"), data, error) ||
            !write_whole_file(dir / (std::string(name) + ".bin"), stream, error) ||
            !write_whole_file(dir / (std::string(name) + ".gif"),
                              gif_peer::wrap_code_stream(stream, shape), error)) {
            std::fprintf(stderr, "bench_unpack_fixtures: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
