#include "commands.hpp"

#include "dist_builder.hpp"
#include "file_io.hpp"
#include "lzw_encoder.hpp"
#include "unpacker.hpp"

#include <cstdio>

namespace tl5pack {

namespace {

constexpr const char* USAGE = "usage: tl5pack pack IN OUT\n"
                              "       tl5pack unpack IN OUT\n"
                              "       tl5pack mkdist --set low|high --out DIR [--payload DIR]\n";

int usage(const char* problem) {
    std::fprintf(stderr, "tl5pack: %s\n%s", problem, USAGE);
    return EXIT_USAGE;
}

int failed(const std::string& message) {
    std::fprintf(stderr, "tl5pack: %s\n", message.c_str());
    return EXIT_FAILED;
}

int pack(const std::string& in, const std::string& out) {
    std::vector<std::uint8_t> data;
    std::string error;
    if (!read_whole_file(in, data, error)) return failed(error);
    if (!write_whole_file(out, LzwEncoder::pack(data), error)) return failed(error);
    return EXIT_OK;
}

int unpack(const std::string& in, const std::string& out) {
    std::vector<std::uint8_t> stream;
    std::string error;
    if (!read_whole_file(in, stream, error)) return failed(error);
    AtomicFile file(out);
    if (!file.open(error)) return failed(error);
    StreamOutput output(file.stream());
    const UnpackStatus status = Unpacker::run(stream, output);
    if (status != UnpackStatus::Ok)
        return failed(in + ": cannot unpack: " + describe(status) + "; " + out + " not written");
    if (!file.commit(error)) return failed(error);
    return EXIT_OK;
}

int mkdist(const std::vector<std::string>& args) {
    DistOptions options;
    bool have_set = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& opt = args[i];
        if (i + 1 >= args.size()) return usage(("missing value after " + opt).c_str());
        const std::string& value = args[++i];
        if (opt == "--set") {
            if (value == "low")
                options.set = DiskSet::Low;
            else if (value == "high")
                options.set = DiskSet::High;
            else
                return usage(("unknown disk set " + value).c_str());
            have_set = true;
        } else if (opt == "--out") {
            options.out = value;
        } else if (opt == "--payload") {
            options.payload = value;
        } else {
            return usage(("unknown option " + opt).c_str());
        }
    }
    if (!have_set) return usage("mkdist needs --set low or --set high");
    if (options.out.empty()) return usage("mkdist needs --out DIR");
    DistBuilder builder(options);
    std::string error;
    if (!builder.build(error)) return failed("mkdist: " + error);
    return EXIT_OK;
}

} // namespace

int run_command(const std::vector<std::string>& args) {
    if (args.empty()) return usage("no command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::fputs(USAGE, stdout);
        return EXIT_OK;
    }
    if (command == "pack" || command == "unpack") {
        if (args.size() != 3) return usage((command + " takes IN and OUT").c_str());
        return command == "pack" ? pack(args[1], args[2]) : unpack(args[1], args[2]);
    }
    if (command == "mkdist") return mkdist(args);
    return usage(("unknown command " + command).c_str());
}

} // namespace tl5pack
