/*
 * Runs tl5pack on files in a temporary directory and checks its exit status, its message and what
 * the directory holds afterwards. The tests share slurp and spill, which move bytes between memory
 * and disk, and LzwEncoder serves as the reference for packed output. Status 64 stands for a
 * command line that makes no sense, 1 for a job that failed. The directory's entries are counted
 * to catch stray files, so a test that puts another file there must change its count.
 */
#include "pack/file_io.hpp"
#include "pack/lzw_encoder.hpp"
#include "pack/sample_content.hpp"
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tl5pack;
namespace fs = std::filesystem;

namespace {

// A failed read marks the test as failed but does not stop it, as gtest's ASSERT macros need a
// function that returns void.
std::vector<std::uint8_t> slurp(const fs::path& p) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(read_whole_file(p, bytes, error)) << error;
    return bytes;
}

// The ASSERT leaves spill itself; the calling test carries on.
void spill(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(write_whole_file(p, bytes, error)) << error;
}

TEST(PackCommand, PackThenUnpackGivesTheFileBack) {
    // Both commands read and write in parts of 256 KiB: a file of one part,
    // and one whose input and output take several.
    for (std::size_t size : {70000, 1500000}) {
        TempDir dir;
        const auto data = sample_content(ContentKind::Program, "cli", size);
        spill(dir.path() / "in", data);
        ASSERT_EQ(run_tl5pack({"pack", dir.path() / "in", dir.path() / "in.bin"}).status, 0);
        // The program works part by part and the encoder here on the whole buffer, yet the bytes
        // must agree: the borders between parts leave no trace in the stream.
        EXPECT_EQ(slurp(dir.path() / "in.bin"), LzwEncoder::pack(data)) << size;
        ASSERT_EQ(run_tl5pack({"unpack", dir.path() / "in.bin", dir.path() / "out"}).status, 0);
        EXPECT_TRUE(slurp(dir.path() / "out") == data) << size;
        // The three are in, in.bin and out.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    }
}

TEST(PackCommand, InvalidStreamsFailAndLeaveNoOutput) {
    TempDir dir;
    auto good = LzwEncoder::pack(sample_content(ContentKind::Document, "cli bad", 20000));
    // Four 0xFF bytes give 511 as their first 9-bit code, far past the entries a new table has.
    // The second stream is sound up to where its last 4 bytes, and with them the end code, are cut
    // off.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> streams = {
        {"invalid code", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"no end code", std::vector<std::uint8_t>(good.begin(), good.end() - 4)},
        {"empty", {}},
    };
    for (const auto& [name, stream] : streams) {
        spill(dir.path() / "bad.bin", stream);
        const auto r = run_tl5pack({"unpack", dir.path() / "bad.bin", dir.path() / "new"});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find("cannot unpack"), std::string::npos) << name << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir.path() / "new")) << name;
        // An existing output stays as it was.
        spill(dir.path() / "old", {'k', 'e', 'e', 'p'});
        EXPECT_EQ(run_tl5pack({"unpack", dir.path() / "bad.bin", dir.path() / "old"}).status, 1);
        EXPECT_EQ(slurp(dir.path() / "old"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
        // No temporary file is left behind either.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
            << name;
        fs::remove(dir.path() / "old");
    }
}

TEST(PackCommand, UsageErrors) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"squash", "a", "b"},
        {"pack", "only-in"},
        {"mkdist", "--set", "medium", "--out", dir.path()},
        {"mkdist", "--out", dir.path()},
        {"mkdist", "--set", "low"},
        {"mkdist", "--set", "low", "--out"},
    };
    for (const auto& args : cases) {
        const auto r = run_tl5pack(args);
        EXPECT_EQ(r.status, 64) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(r.err.rfind("tl5pack: ", 0), 0u) << r.err;
        // The first newline is also the last character, so the message is one line. An empty
        // message would pass here, since npos equals 0 - 1 as a size_t, but the prefix check above
        // catches it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_EQ(run_tl5pack({"pack", dir.path() / "missing", dir.path() / "x"}).status, 1);
    // Covers the mkdist cases as well, which were given this directory as --out.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // An input that opens but cannot be read: the message names it and why.
    fs::create_directory(dir.path() / "folder");
    for (const char* command : {"pack", "unpack"}) {
        const auto r = run_tl5pack({command, dir.path() / "folder", dir.path() / "x"});
        EXPECT_EQ(r.status, 1) << command;
        const std::string why = (dir.path() / "folder").string() + ": " + std::strerror(EISDIR);
        EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.path() / "x")) << command;
    }
}

} // namespace
