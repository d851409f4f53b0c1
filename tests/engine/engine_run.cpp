/*
 * Runs install_files in a forked child on a simulated machine and checks what it leaves behind.
 * The child first gets the globals that start-up would set, then the catalogue rows and dialog
 * answers of the setup, and last, if wanted, a front end that changes disks by itself. The other
 * functions work on host folders: they write disk files, find them without regard to case and
 * compare a destination with what is expected. The date of tl5.mdm links the two sides: put_file
 * sets it, the child reads it as the stamp for installed files, and expect_tree compares against
 * it.
 */
#include "engine_run.hpp"

#include "engine/disk_prompt.hpp"
#include "engine/install.hpp"
#include "engine/lzw.hpp"
#include "engine/pool.hpp"
#include "engine/writer.hpp"
#include "machine/keymap.hpp"
#include "machine/machine.hpp"
#include "pack/lzw_encoder.hpp"
#include "pack/sample_content.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"
#include "platform/rtl_handles.hpp"
#include "platform/rtl_misc.hpp"
#include "support/fork_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace enginetest {

namespace {

std::string row_text(const machine::Screen& screen, int row) {
    std::string text;
    for (int c = 0; c < machine::Screen::COLS; ++c) text += static_cast<char>(screen.at(row, c).ch);
    return text;
}

// Answers disk prompts by putting the disk asked for into A: and pressing
// Enter; anything else goes to the key script.
class DiskChanger : public machine::FrontEnd {
  public:
    DiskChanger(machine::FrontEnd* inner, DiskChooser choose)
        : inner_(inner), choose_(std::move(choose)) {}

    // The prompt is recognised by the text on screen row 4, counted from 0. The disk number stays
    // 0 when no disk prompt is showing, and the key script then handles the wait.
    void wait_for_key(machine::Machine& m) override {
        const std::string line = row_text(m.screen, 4);
        int disk = 0;
        if (const auto at = line.find("Program Disk #"); at != std::string::npos)
            disk = line[at + 14] - '0';
        else if (line.find("formatted destination disk") != std::string::npos)
            disk = DESTINATION_DISK;
        // After 1000 answered prompts the key script takes over, so an engine that keeps asking
        // for a disk is not answered without end.
        const int index = disk != 0 && prompts_ < 1000 ? choose_(disk, prompts_) : -1;
        if (index < 0) {
            inner_->wait_for_key(m);
            return;
        }
        // Prompts left to the key script are not counted, so the chooser sees 0 until it has
        // answered one itself.
        ++prompts_;
        tl5test::report(disk == DESTINATION_DISK ? "destination\n"
                                                 : "disk " + std::to_string(disk) + "\n");
        // The disk must be in the drive before Enter is queued, because the engine looks at A:
        // once it has the key.
        m.drives.insert('A', index);
        m.keyboard.push(machine::keys::ENTER);
    }
    void poll(machine::Machine& m) override { inner_->poll(m); }
    void beep(machine::Machine& m) override { inner_->beep(m); }
    void program_exited(machine::Machine& m, int status) override {
        inner_->program_exited(m, status);
    }
    void console_output(machine::Machine& m, const char* data, std::size_t n) override {
        inner_->console_output(m, data, n);
    }

  private:
    // Not owned: it is the front end the machine had before, and it must outlive this object.
    machine::FrontEnd* inner_;
    DiskChooser choose_;
    int prompts_ = 0;
};

// What the driver finds at start-up, as far as the engine reads it.
void start_like_the_driver(const EngineSetup& s) {
    BYTE mode = MODE_REAL;
    DosGetMachineMode(&mode);
    settings.protected_mode = mode == MODE_PROTECTED;
    std::strcpy(settings.source_drive, "A:");
    // Exactly one of the two flags is set, so the engine works from either the low-set or the
    // high-set disk numbers.
    settings.low_capacity_disks = s.low_set ? 1 : 0;
    settings.high_capacity_disks = s.low_set ? 0 : 1;
    // The date of this file becomes the date of the installed files. If it cannot be opened, the
    // stamp keeps the value it had.
    const int handle = rt_open("A:tl5.mdm", RT_O_RDONLY | RT_O_BINARY);
    if (handle != -1) {
        DosQFileInfo(static_cast<HFILE>(handle), 1, &settings.file_stamp,
                     sizeof settings.file_stamp);
        rt_close(handle);
    }
    catalogue_count = CATALOGUE_SIZE;
    // The memory left after these three steps matters to the test without a decoder table: its
    // limit fits the buffer and the smallest pool, but not the table as well.
    lzw_reserve_table();
    output_buffer = static_cast<char*>(rt_farmalloc(OUTPUT_BUFFER_SIZE));
    allocate_pool(s.pool_limit);
}

} // namespace

tl5test::RunResult run_engine(const EngineSetup& setup) {
    // All engine globals are changed in the child alone, so one run cannot leave settings or a
    // pool behind for the next.
    return tl5test::run_forked(setup.config, setup.keys, [&setup]() {
        start_like_the_driver(setup);
        if (!setup.rows.empty()) {
            // This has to come after the start-up step, which sets the count to the whole
            // catalogue. Later entries keep their contents but lie beyond the new count. There may
            // be at most CATALOGUE_SIZE rows.
            std::copy(setup.rows.begin(), setup.rows.end(), catalogue);
            catalogue_count = static_cast<std::int16_t>(setup.rows.size());
        }
        settings.versions = setup.versions;
        settings.copy_optional = static_cast<std::uint16_t>(setup.copy_optional);
        set_field(settings.target_path, setup.target.c_str());
        settings.floppy_target = setup.floppy_target ? 1 : 0;
        // Outlives the program: its end still reaches the front end.
        static std::optional<DiskChanger> changer;
        machine::Machine& m = platform::current_machine();
        if (setup.disks) {
            // The present front end is handed over as the inner one before it is replaced, so
            // keys, beeps and output still reach it.
            changer.emplace(m.frontend, setup.disks);
            m.frontend = &*changer;
        }
        install_files();
        // Status 0 means that install_files came back; a failed install ends the program with 255
        // before this point.
        return 0;
    });
}

DiskChooser same_disks(int dest_index) {
    return [dest_index](int disk, int) { return disk == DESTINATION_DISK ? dest_index : disk - 1; };
}

// Both names must fit their fields with the closing zero. Core rows are installed whatever
// versions are chosen and without the optional files, so a test's rows do not depend on those
// answers.
CatalogueEntry row(const char* source, const char* dest, int low_disk, int high_disk) {
    CatalogueEntry e{};
    std::strcpy(e.source_name, source);
    std::strcpy(e.dest_name, dest);
    e.kind = Core;
    e.low_set_disk = static_cast<std::int16_t>(low_disk);
    e.high_set_disk = static_cast<std::int16_t>(high_disk);
    return e;
}

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes sample_bytes(const char* seed, std::size_t size) {
    return tl5pack::sample_content(tl5pack::ContentKind::Program, seed, size);
}

Bytes packed(const Bytes& data) {
    return tl5pack::LzwEncoder::pack(data);
}

// Missing folders are made and an existing file is replaced.
void put_file(const std::string& host_path, const Bytes& content) {
    fs::create_directories(fs::path(host_path).parent_path());
    std::ofstream(host_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
    std::string lower = fs::path(host_path).filename().string();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "tl5.mdm") {
        // The stream is a temporary and is closed by now; setting the date any earlier would let
        // the write change it again.
        const struct timespec times[2] = {{DIST_TIME, 0}, {DIST_TIME, 0}};
        ::utimensat(AT_FDCWD, host_path.c_str(), times, 0);
    }
}

std::string make_disk1(const tl5test::TempDir& dir, const std::string& rel) {
    const std::string disk = dir.mkdir(rel);
    put_file(disk + "/tl5.mdm", bytes_of("Hayes Smartmodem 2400,2400,T\r\n"));
    return disk;
}

// Goes down one path part at a time, comparing in upper case: "TL5/a.dat" first finds tl5 or TL5,
// then A.DAT inside it. A part looked for below a plain file gives the empty result instead of an
// exception.
std::string find_host(const std::string& root, const std::string& rel) {
    fs::path at = root;
    for (const auto& part : fs::path(rel)) {
        std::string want = part.string();
        std::transform(want.begin(), want.end(), want.begin(), ::toupper);
        bool found = false;
        if (fs::is_directory(at)) {
            for (const auto& e : fs::directory_iterator(at)) {
                std::string name = e.path().filename().string();
                std::transform(name.begin(), name.end(), name.begin(), ::toupper);
                if (name == want) {
                    at = e.path();
                    found = true;
                    break;
                }
            }
        }
        if (!found) return {};
    }
    return at.string();
}

// A file that cannot be opened gives no bytes, just like an empty one, so existence has to be
// tested separately.
Bytes read_bytes(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Works in two passes: each expected file is looked up and its real path noted, then each file
// found below root must be among those noted. A failed assertion leaves only this function, and
// the calling test goes on.
void expect_tree(const std::string& root, const std::map<std::string, Bytes>& expected,
                 const std::string& stamp_file) {
    struct stat stamp {};
    ASSERT_EQ(::stat(stamp_file.c_str(), &stamp), 0) << stamp_file;
    std::set<std::string> wanted;
    for (const auto& [rel, content] : expected) {
        const std::string host = find_host(root, rel);
        ASSERT_FALSE(host.empty()) << rel << " is missing";
        // Canonical paths make both passes spell the same file alike.
        wanted.insert(fs::canonical(host).string());
        EXPECT_TRUE(read_bytes(host) == content) << rel << " differs from its payload";
        struct stat st {};
        ASSERT_EQ(::stat(host.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, stamp.st_mtime) << rel << " has not the distribution's date";
    }
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Folders are skipped, so an empty one does not count as extra.
        if (!e.is_regular_file()) continue;
        EXPECT_TRUE(wanted.count(fs::canonical(e.path()).string())) << e.path() << " is extra";
    }
}

} // namespace enginetest
