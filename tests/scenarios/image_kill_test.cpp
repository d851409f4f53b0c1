// A host killed with SIGKILL in the middle of an installation onto an image,
// right before one of its writes to an image (strace stops it there):
// fsck.fat finds at worst lost clusters, and every file the install log says
// was closed reads back with mcopy as far as it was written.
#include "support/child.hpp"
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace tl5test;

namespace {

// Both versions, no optional files, C:\TL5, COM2; disk 2 when asked.
constexpr const char* KEYS = "Up Enter Enter Enter Enter Enter 'COM2' Enter Enter disk A:2 Enter";
constexpr int ROUNDS = 8;
// The whole run writes to its images some 830 times, with a small pool in
// seven cycles; the kill points lie among them.
constexpr int LAST_KILL_WRITE = 820;
const std::string PAYLOAD = TL5_BUILD_DIR "/dist/high/payload/";

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Closed {
    std::string image;
    std::uint64_t bytes = 0;
    std::string sha256;
};

// The last record of every file closed before the kill, by DOS path. A
// record cut short by the kill is no record.
std::map<std::string, Closed> closed_files(const std::string& log) {
    std::map<std::string, Closed> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || j.value("event", "") != "file") continue;
        if (!j.contains("image") || !j.contains("bytes") || !j.contains("sha256")) continue;
        out[j.at("dos")] = Closed{j.at("image"), j.at("bytes"), j.at("sha256")};
    }
    return out;
}

std::string sha256sum(const std::string& path) {
    const std::string out = run_external({"sha256sum", path}).out;
    return out.substr(0, out.find(' '));
}

bool strace_works() {
    return run_external({"strace", "-qq", "-o", "/dev/null", "true"}).status == 0;
}

// strace delivers SIGKILL to the host as it starts its n-th image write.
std::vector<std::string> killed_at_write(int n) {
    return {"strace",
            "-f",
            "-qq",
            "-o",
            "/dev/null",
            "-e",
            "trace=pwrite64",
            "-e",
            "inject=pwrite64:signal=SIGKILL:when=" + std::to_string(n)};
}

struct Geometry {
    unsigned kilobytes;
    std::vector<std::string> options;
};

TEST(KilledHost, ImagesHoldEveryClosedFileAndAtWorstLostClusters) {
    if (!strace_works()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    const ToolRun made =
        run_tool("tl5pack", {"mkdist", "--set", "high", "--out", dir / "set", "--images"});
    ASSERT_EQ(made.status, 0) << made.err;
    // A FAT16 hard disk and a FAT12 floppy in turn, each fresh.
    const Geometry geometries[] = {{16384, {"-F", "16"}}, {1440, {}}};
    std::vector<std::string> blanks;
    for (const Geometry& g : geometries) {
        blanks.push_back(dir / ("blank" + std::to_string(g.kilobytes) + ".img"));
        make_fat_image(blanks.back(), g.kilobytes, g.options);
    }

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> write(1, LAST_KILL_WRITE);
    std::size_t checked = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        const int kill_at = write(random);
        SCOPED_TRACE("round " + std::to_string(round) + ": killed at image write " +
                     std::to_string(kill_at));
        // The hand-off rewrites install.bat on A:, so each round has fresh disks.
        const std::string c = dir / "c.img", a1 = dir / "a1.img", a2 = dir / "a2.img";
        const auto fresh = [](const std::string& from, const std::string& to) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        };
        fresh(blanks[static_cast<std::size_t>(round) % blanks.size()], c);
        fresh(dir / "set/disk1.img", a1);
        fresh(dir / "set/disk2.img", a2);
        const std::string log = dir / "install.jsonl";
        fs::remove(log);

        HostRun run;
        run.wrapper = killed_at_write(kill_at);
        run.args = {"--os",   "dos",      "--drive",       "C:=" + c, "--disk",        "A:=" + a1,
                    "--disk", "A:=" + a2, "--free-memory", "100000",  "--install-log", log};
        run.keys = KEYS;
        const RunResult r = run_host(run);
        ASSERT_EQ(r.signal, SIGKILL) << r.describe();

        for (const std::string& image : {c, a1, a2}) {
            const ExternalRun fsck = fsck_check(image);
            EXPECT_EQ(fsck_damage(fsck, image), "") << image << "\n" << fsck.out;
        }
        const std::string back = dir.mkdir("back-" + std::to_string(round));
        run_external({"mcopy", "-s", "-n", "-i", c, "::TL5", back});
        // A file closed again after its last record holds more than the
        // record says: what it holds is a beginning of the payload file.
        for (const auto& [dos, closed] : closed_files(log)) {
            SCOPED_TRACE(dos);
            const std::string name = dos.substr(dos.rfind('\\') + 1);
            if (dos.rfind("C:\\TL5\\", 0) == 0 && fs::exists(PAYLOAD + lower(name))) {
                const std::string got = read_file_or_empty(back + "/TL5/" + name);
                EXPECT_GE(got.size(), closed.bytes);
                EXPECT_TRUE(read_file_or_empty(PAYLOAD + lower(name)).compare(0, got.size(), got) ==
                            0);
            } else {
                std::string inside = dos.substr(3);
                std::replace(inside.begin(), inside.end(), '\\', '/');
                const std::string copy = dir / "read-back";
                ASSERT_TRUE(mcopy_from(closed.image, inside, copy).has_value());
                EXPECT_EQ(sha256sum(copy), closed.sha256);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

} // namespace
