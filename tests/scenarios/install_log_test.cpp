// A whole run with --install-log: every installed file is in the log with a
// SHA-256 that sha256sum agrees with, `tl5pack verify` finds the changes
// made afterwards, and the summary goes to standard error.
#include "support/fat_tools.hpp"
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The digest as coreutils' sha256sum gives it.
std::string sha256sum(const std::string& path) {
    std::string out;
    // The single quotes let the shell take a path with blanks as one word, so the path must hold
    // no single quote itself. If popen fails, the result is an empty string.
    if (FILE* p = popen(("sha256sum '" + path + "'").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    // sha256sum prints the digest, blanks and then the name, so the text before the first blank is
    // the digest.
    return out.substr(0, out.find(' '));
}

// One JSON value per line, in file order. A line that does not parse throws and so fails the test.
// A file that cannot be opened gives an empty list, which the caller has to check for.
std::vector<nlohmann::json> read_log(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(InstallLog, FullRunListsEveryFileAndVerifyFindsLaterChanges) {
    auto r =
        tl5test::run_host({"--install-log", "install.jsonl"},
                          "Up Enter Enter Enter Enter Enter 'COM2' Enter Enter disk A:2 Enter");
    ASSERT_EQ(r.status, 0) << r.describe();
    const std::string target = r.dir->path() + "/work/drive-c/TL5";

    const auto log = read_log(r.dir->path() + "/work/install.jsonl");
    ASSERT_FALSE(log.empty());
    // The whole record is compared, so the end record must come last and carry no further fields.
    EXPECT_EQ(log.back(), (nlohmann::json{{"event", "end"}, {"status", 0}}));
    // Both maps are keyed by host path. A later record for the same path replaces the earlier one
    // in files, so records keeps the count that shows a repeat.
    std::map<std::string, nlohmann::json> files;
    std::map<std::string, int> records;
    int dirs = 0, disks = 0, programs = 0;
    for (const auto& j : log) {
        const std::string event = j.at("event");
        if (event == "file") {
            files[j.at("host")] = j;
            ++records[j.at("host")];
        }
        dirs += event == "dir";
        disks += event == "disk";
        if (event == "program") {
            ++programs;
            EXPECT_EQ(j.at("dos"), "C:\\TL5\\TL5DOS.EXE");
            // The port typed in the keys comes back here, and the argument is one string with a
            // blank in it, not two array elements.
            EXPECT_EQ(j.at("args"), nlohmann::json::array({"setport COM2"}));
        }
    }
    EXPECT_EQ(dirs, 1);
    // The keys change the disk in A: once, to disk 2.
    EXPECT_EQ(disks, 1);
    EXPECT_EQ(programs, 1);
    const auto installed = r.dir->list("work/drive-c/TL5");
    ASSERT_EQ(installed.size(), 29u); // 28 program files and ins_$$$
    for (const std::string& name : installed) {
        const std::string host = target + "/" + name;
        // Checked before files[host], which would insert a null record for a path the log lacks.
        // The log must spell the path just as target plus the listed name does.
        ASSERT_EQ(files.count(host), 1u) << name;
        const auto& j = files[host];
        // Files that go on from one disk to the next too are one file created.
        EXPECT_EQ(records[host], 1) << name;
        EXPECT_EQ(j.at("change"), "created") << name;
        EXPECT_EQ(j.at("sha256"), sha256sum(host)) << name;
        EXPECT_EQ(j.at("bytes"), r.dir->read("work/drive-c/TL5/" + name).size()) << name;
    }
    // install.bat on disk 2 lies outside C:\TL5, so the loop above does not reach it.
    ASSERT_EQ(files.count(r.dir->path() + "/disks/disk2/install.bat"), 1u);

    // The summary is on standard error; standard output is the console alone.
    EXPECT_NE(r.err.find("tl5ins: status 0: the installation is complete\n"), std::string::npos)
        << r.err;
    // Only the 29 files in C:\TL5 count here; the install.bat record is left out.
    EXPECT_NE(r.err.find("  29 files, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" bytes written to C:\\TL5 (host folder " + target + ")\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("  started C:\\TL5\\TL5DOS.EXE \"setport COM2\"\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("tl5ins:"), std::string::npos) << r.out;

    const auto clean = tl5test::run_tool("tl5pack", {"verify", "install.jsonl"}, *r.dir / "work");
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    // 29 installed files and the install.bat on disk 2 make 30. This check has to run before the
    // files are altered below.
    EXPECT_EQ(clean.out, "30 files and 1 directory checked, 0 differences\n");

    r.dir->write("work/drive-c/TL5/tl5.cfg", "changed");
    std::remove((target + "/tl5.key").c_str());
    const auto changed = tl5test::run_tool("tl5pack", {"verify", "install.jsonl"}, *r.dir / "work");
    EXPECT_EQ(changed.status, 1);
    // "changed" is 7 bytes long. The expected text stops before the logged size, so it does not
    // depend on the real length of tl5.cfg.
    EXPECT_NE(changed.out.find("C:\\TL5\\TL5.CFG (" + target + "/tl5.cfg): 7 bytes; the log says"),
              std::string::npos)
        << changed.out;
    EXPECT_NE(changed.out.find("C:\\TL5\\TL5.KEY (" + target + "/tl5.key): missing\n"),
              std::string::npos)
        << changed.out;
}

TEST(InstallLog, VerifyRefusesWhatIsNoLog) {
    tl5test::TempDir dir;
    // Valid JSON of a known event but without the other fields, so it is the record that is
    // refused and not the syntax.
    dir.write("bad.jsonl", "{\"event\":\"file\"}\n");
    const auto bad = tl5test::run_tool("tl5pack", {"verify", "bad.jsonl"}, dir.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "tl5pack: verify: bad.jsonl:1: not an install log record\n");
    EXPECT_EQ(tl5test::run_tool("tl5pack", {"verify", "missing.jsonl"}, dir.path()).status, 1);
    // A call without a log argument ends with 64, unlike the 1 for a log that cannot be read.
    EXPECT_EQ(tl5test::run_tool("tl5pack", {"verify"}, dir.path()).status, 64);
}

// With libcrypto unreadable (a private mount namespace binds /dev/null over
// it), verify fails with one line instead of an internal error; tl5ins
// refuses --install-log the same way.
TEST(InstallLog, NoLibcryptoIsOneClearLine) {
    tl5test::TempDir dir;
    const std::string file = dir.write("f.txt", "hi\n");
    // A record with all its fields, its size matching the 3 bytes of "hi\n", so that verify gets
    // as far as needing a digest.
    dir.write("log.jsonl", "{\"event\":\"file\",\"change\":\"created\",\"dos\":\"C:\\\\F.TXT\","
                           "\"host\":\"" +
                               file +
                               "\",\"bytes\":3,\"sha256\":\"ab\","
                               "\"date\":\"2026-01-01\",\"time\":\"00:00:00\"}\n");
    // A pattern that matches nothing stays as literal text, and the -e test skips it. A failed
    // mount leaves with 99. Otherwise the last echo makes the script end with 0 even though both
    // tools fail, so their own statuses are read from the printed lines.
    const std::string script =
        "for f in /lib/*/libcrypto.so.* /usr/lib/*/libcrypto.so.*; do"
        " [ -e \"$f\" ] && { mount --bind /dev/null \"$f\" || exit 99; }; done; cd '" +
        dir.path() + "' && '" TL5_BUILD_DIR "/tl5pack' verify log.jsonl; echo \"status $?\"; '" +
        TL5_BUILD_DIR "/tl5ins' --headless --install-log out.jsonl --keys Esc; echo \"status $?\"";
    // The bind mounts exist only in the new namespace and go away with its shell.
    const auto r = tl5test::run_external({"unshare", "-m", "sh", "-c", script});
    if (r.status != 0) GTEST_SKIP() << "no private mount namespace here: " << r.out;
    EXPECT_NE(
        r.out.find("tl5pack: verify: log.jsonl: its SHA-256 digests cannot be checked here: "),
        std::string::npos)
        << r.out;
    // The newline matters: without it, a status such as 127 would match too. This one is from
    // tl5pack, the 64 below from tl5ins.
    EXPECT_NE(r.out.find("status 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tl5ins: --install-log: no SHA-256 ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status 64\n"), std::string::npos) << r.out;
}

} // namespace

// A full disk under the run's own files: the run still ends as it would,
// and the host says which of them lack records.
TEST(InstallLog, FilesThatLostWritesAreToldAtTheEnd) {
    // /dev/full can be opened, but each write to it fails with ENOSPC, so the loss shows only once
    // records are written.
    auto r = tl5test::run_host(
        {"--install-log", "/dev/full", "--screen-log", "/dev/full", "--record-keys", "/dev/full"},
        "Up Esc");
    EXPECT_EQ(r.status, 255) << r.describe();
    for (const char* what : {"the install log", "the screen log", "the key recording"})
        EXPECT_NE(r.err.find(std::string("tl5ins: ") + what +
                             " /dev/full is incomplete: No space left on device\n"),
                  std::string::npos)
            << what << "\n"
            << r.err;
}
