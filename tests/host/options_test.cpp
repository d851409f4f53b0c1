/*
 * Command lines are parsed against a small made-up installation, and the resulting options, or the
 * message of the refusal, are compared with what is expected. The fixture supplies the folders and
 * the environment, which a test may change before it parses, to act as a terminal or to lose the
 * bundled disks. Parsing does more than read text: it can create the default C: folder, lock
 * images, take ports and connect. So the tests also look at what a refusal leaves behind, and keep
 * the returned options alive while they test what those hold.
 */
#include "host/option_error.hpp"
#include "host/option_file.hpp"
#include "host/options.hpp"
#include "machine/mount.hpp"
#include "support/fat_tools.hpp"
#include "support/pty_pair.hpp"
#include "support/tcp_peer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using host::HostOptions;
using host::OptionError;

namespace {

// A fake installation (exe dir with the bundled disks) and a working folder.
class Options : public testing::Test {
  protected:
    // Two bundled disk folders are what give the default drive A: its two disks, on which the
    // refusals of "disk A:3" rest. The folder work/drive-c is left out on purpose: its presence
    // later shows that a parse created it. GoogleTest builds a new fixture for each test, so
    // changes to env don't carry over.
    Options() {
        dir.mkdir("exe/dist/high/disk1");
        dir.mkdir("exe/dist/high/disk2");
        dir.mkdir("work");
        env.exe_dir = dir / "exe";
        env.work_dir = dir / "work";
    }

    // The program name goes in first because parsing takes a command line as main would receive
    // it. The pointers refer to the strings in args, so args must be complete before they are
    // collected and must not change until the call returns.
    HostOptions parse(std::vector<std::string> args) {
        args.insert(args.begin(), "tl5ins");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        return host::parse_options(static_cast<int>(argv.size()), argv.data(), env);
    }

    // The one-line message of a rejected command line.
    std::string error_of(std::vector<std::string> args) {
        // Only OptionError is turned into text. Any other exception, a request for help included,
        // passes through and fails the test that called this.
        try {
            parse(std::move(args));
        } catch (const OptionError& e) {
            return e.what();
        }
        // An accepted command line gives a text that none of the expected messages contains, so a
        // table case that is wrongly accepted fails its search and shows this in the output.
        return "(accepted)";
    }

    // The result points into the options passed in, so it is good only as long as they live: keep
    // them in a variable and don't pass a temporary if the pointer is used later. It is null when
    // the letter has no drive.
    const machine::DriveConfig* drive(const HostOptions& o, char letter) {
        for (const auto& d : o.machine.drives)
            if (d.letter == letter) return &d;
        return nullptr;
    }

    tl5test::TempDir dir;
    host::HostEnvironment env;
};

// The environment is used as the fixture leaves it, with no terminal announced, and this alone
// makes the run headless and its clock virtual.
TEST_F(Options, DefaultsOfAHeadlessRun) {
    const HostOptions o = parse({});
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.machine.os2);
    EXPECT_FALSE(o.machine.monochrome);
    EXPECT_TRUE(o.machine.virtual_clock);
    EXPECT_EQ(o.machine.start_drive, 'A');
    EXPECT_EQ(o.machine.free_dos_memory, 560000u);
    // Zero can come only from the default, as the option itself refuses 0.
    EXPECT_EQ(o.machine.memory_limit, 0u);
    EXPECT_EQ(o.machine.com_ports, (std::set<int>{1, 2}));
    EXPECT_TRUE(o.screen_log.empty());
    EXPECT_TRUE(o.script.empty());
    EXPECT_EQ(o.machine.programs.at("TL5OS2.EXE"), dir / "exe/tl5prog");
    EXPECT_EQ(o.machine.programs.at("TL5DOS.EXE"), dir / "exe/tl5prog");

    // The sizes and pointers are asserted, not just expected, because the lines after them index
    // the lists and follow the pointers.
    ASSERT_EQ(o.machine.drives.size(), 2u);
    const auto* a = drive(o, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->removable);
    ASSERT_EQ(a->disks.size(), 2u);
    EXPECT_EQ(a->disks[0].path, dir / "exe/dist/high/disk1");
    // 1200 KB of 1024 bytes are 1228800, the size of a 1.2M disk, taken when no format is given.
    EXPECT_EQ(a->disks[1].format_bytes, 1228800u);
    // This is an index into the drive's disks: the first one is in the drive at the start.
    EXPECT_EQ(a->inserted, 0);
    const auto* c = drive(o, 'C');
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->removable);
    EXPECT_EQ(c->medium.path, dir / "work/drive-c");
    EXPECT_TRUE(dir.exists("work/drive-c")) << "the default C: folder is created";
}

// The display is what --display says, whatever the terminal can draw.
TEST_F(Options, TerminalRunsUseTheRealClockAndAColourDisplay) {
    // The terminal changes two defaults, headless and the clock. The calls below show that an
    // explicit option still decides over what the terminal implies.
    env.stdin_terminal = true;
    HostOptions o = parse({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.machine.virtual_clock);
    EXPECT_FALSE(o.machine.monochrome);
    EXPECT_TRUE(parse({"--display", "mono"}).machine.monochrome);
    EXPECT_TRUE(parse({"--headless"}).headless);
    EXPECT_TRUE(parse({"--clock", "virtual"}).machine.virtual_clock);
}

// Letters, port names and program names are given partly in small letters here and are expected in
// capitals or as numbers, so this also covers the folding of case. The values differ from the
// defaults, or an option that was ignored would go unnoticed.
TEST_F(Options, EveryOptionReachesTheMachine) {
    const std::string d = dir.mkdir("d");
    const std::string b1 = dir.mkdir("b1");
    const std::string b2 = dir.mkdir("b2");
    const HostOptions o = parse({"--os",
                                 "os2",
                                 "--display",
                                 "mono",
                                 "--drive",
                                 "D:=" + d + ",size=2000000,free=1000,readonly",
                                 "--disk",
                                 "b:=" + b1 + ",format=360K",
                                 "--disk",
                                 "B:=" + b2 + ",readonly",
                                 "--start",
                                 "c:",
                                 "--keys",
                                 "Down 'x' disk B:2",
                                 "--screen-log",
                                 "log.jsonl",
                                 "--free-memory",
                                 "300000",
                                 "--memory-limit",
                                 "100000",
                                 "--com",
                                 "com1,COM3,COM8",
                                 "--com-busy",
                                 "COM3",
                                 "--micro-channel",
                                 "--z404",
                                 "--program",
                                 "tl5dos.exe=/bin/echo hi",
                                 "--clock",
                                 "real"});
    const auto& m = o.machine;
    EXPECT_TRUE(m.os2);
    EXPECT_TRUE(m.monochrome);
    EXPECT_FALSE(m.virtual_clock);
    EXPECT_EQ(m.start_drive, 'C');
    EXPECT_EQ(m.free_dos_memory, 300000u);
    EXPECT_EQ(m.memory_limit, 100000u);
    // The list replaces the default ports 1 and 2 and is not added to them: COM2 is gone.
    EXPECT_EQ(m.com_ports, (std::set<int>{1, 3, 8}));
    EXPECT_EQ(m.busy_com_ports, (std::set<int>{3}));
    EXPECT_TRUE(m.micro_channel);
    EXPECT_TRUE(m.z404);
    EXPECT_EQ(m.programs.at("TL5DOS.EXE"), "/bin/echo hi");
    // Naming one program leaves the other at its default command.
    EXPECT_EQ(m.programs.at("TL5OS2.EXE"), dir / "exe/tl5prog");
    EXPECT_EQ(o.screen_log, "log.jsonl");
    // The script "Down 'x' disk B:2" makes three items: a key, one character and a disk change.
    // The change is valid only because drive B: is given two disks on the same command line.
    ASSERT_EQ(o.script.size(), 3u);
    EXPECT_EQ(o.script[2].kind, frontend::ScriptItem::Kind::Disk);

    ASSERT_EQ(m.drives.size(), 4u); // A (bundled), B, C (default), D
    // D: and B: come first on the command line, yet A: heads the list, so the order isn't that of
    // the options.
    EXPECT_EQ(m.drives[0].letter, 'A');
    const auto* dd = drive(o, 'D');
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(dd->medium.path, d);
    EXPECT_EQ(dd->medium.size, 2000000u);
    EXPECT_EQ(dd->medium.free, 1000u);
    EXPECT_TRUE(dd->medium.readonly);
    const auto* bb = drive(o, 'B');
    ASSERT_NE(bb, nullptr);
    // The two --disk options, one with a small b, fill a single drive in the order given.
    ASSERT_EQ(bb->disks.size(), 2u);
    EXPECT_EQ(bb->disks[0].path, b1);
    // 360 x 1024 = 368640. Format and readonly belong to the one disk they are written with: the
    // first disk stays writable although the second is not.
    EXPECT_EQ(bb->disks[0].format_bytes, 368640u);
    EXPECT_FALSE(bb->disks[0].readonly);
    EXPECT_TRUE(bb->disks[1].readonly);
}

// One given disk takes the place of both bundled ones, so A: has one disk and not three. With C:
// given as well, there is no reason to make the default folder.
TEST_F(Options, GivenDrivesReplaceTheDefaults) {
    const std::string a = dir.mkdir("work/a");
    const std::string c = dir.mkdir("c");
    const HostOptions o = parse({"--disk", "A:=a,format=1.44M", "--drive", "C:=" + c});
    ASSERT_EQ(o.machine.drives.size(), 2u);
    EXPECT_EQ(drive(o, 'A')->disks.size(), 1u);
    EXPECT_EQ(drive(o, 'A')->disks[0].path, a) << "relative to the working folder";
    EXPECT_EQ(drive(o, 'C')->medium.path, c);
    EXPECT_FALSE(dir.exists("work/drive-c"));
}

// A comma both separates settings and may be part of a path. Here the first belongs to the folder
// x,y and the second begins the readonly setting.
TEST_F(Options, FolderNamesMayHoldCommas) {
    const std::string odd = dir.mkdir("x,y");
    const HostOptions o = parse({"--drive", "E:=" + odd + ",readonly"});
    EXPECT_EQ(drive(o, 'E')->medium.path, odd);
    EXPECT_TRUE(drive(o, 'E')->medium.readonly);
}

// The options open each image once and hold it, locked, for the machine.
TEST_F(Options, AnImageIsOpenedOnceForTheWholeRun) {
    const std::string img = dir / "a.img";
    tl5test::make_fat_image(img, 720);
    {
        // The inner block ends the life of these options. While they exist the image can't be
        // mounted again, and once they are gone it can, which shows that the lock is theirs.
        const HostOptions o = parse({"--disk", "A:=" + img});
        EXPECT_EQ(drive(o, 'A')->disks[0].kind, machine::Medium::Kind::Image);
        // The key is the drive letter with the disk's index, counted from 0.
        EXPECT_EQ(o.media.count(machine::VolumeId{'A', 0}), 1u);
        EXPECT_FALSE(machine::mount(machine::image_medium(img), true).ok());
    }
    EXPECT_TRUE(machine::mount(machine::image_medium(img), true).ok());
    // The same image twice would be written through two volumes, whatever
    // its name; read only, it may be in two drives.
    const std::string again = dir / "again.img";
    // A hard link is a second name for the same file, so comparing the paths would not reveal that
    // both options mean one image.
    std::filesystem::create_hard_link(img, again);
    const std::string twice = ": the image is in drive A: already, and an image written in "
                              "place is in one drive only";
    EXPECT_EQ(error_of({"--disk", "A:=" + img, "--disk", "B:=" + again}),
              "--disk B:=" + again + ": " + again + twice);
    // One writable use is enough to refuse the pair, even if the other is read only and both are
    // in the same drive. The message names the option that came second.
    EXPECT_EQ(error_of({"--disk", "A:=" + img + ",readonly", "--disk", "A:=" + img}),
              "--disk A:=" + img + ": " + img + twice);
    EXPECT_NO_THROW(
        parse({"--disk", "A:=" + img + ",readonly", "--disk", "B:=" + img + ",readonly"}));
}

TEST_F(Options, StartDefaultsToTheFirstDriveWhenNoneIsRemovable) {
    // Without the bundled disks a plain command line fails, so this parse can only succeed if they
    // aren't looked for once A: is given.
    env.exe_dir = dir / "nowhere";
    const std::string c = dir.mkdir("c");
    const std::string a = dir.mkdir("a");
    // Bundled disks missing, but A: is given as a fixed drive: no error.
    const HostOptions o = parse({"--drive", "C:=" + c, "--drive", "A:=" + a});
    // C: is given first, so the first drive means the first by letter.
    EXPECT_EQ(o.machine.start_drive, 'A');
    EXPECT_FALSE(drive(o, 'A')->removable);
}

TEST_F(Options, KeysFromAFile) {
    dir.write("keys.txt", "Down\nEnter\n'c:\\tl5'\n");
    const HostOptions o = parse({"--keys-file", dir / "keys.txt"});
    // Down and Enter are two items, and the quoted text c:\tl5 adds one for each of its six
    // characters, which makes eight.
    EXPECT_EQ(o.script.size(), 8u);
    EXPECT_EQ(parse({"--keys", ""}).script.size(), 0u) << "an empty script types nothing";
}

// A fault in a key file is named by its file and line; a file that is no
// key script (a directory, an endless device, a huge file) is refused in one
// line before anything is read into memory or created.
TEST_F(Options, KeyFileFaultsNameTheFileAndLine) {
    const std::string keys = dir.write("k.keys", "Down Enter\n\nEnter 'x' Entr\n");
    const std::string disks = dir.write("d.keys", "Down\ndisk\nA:3\n");
    const std::string quote = dir.write("q.keys", "Up\n'open\n");
    // This file is one byte over the limit and the next one exactly at it, which pins the bound
    // from both sides. Both hold only spaces, so their size is all that can be refused.
    const std::string big = dir.write("big.keys", std::string(host::OPTION_FILE_LIMIT + 1, ' '));
    const std::string at_limit = dir.write("limit.keys", std::string(host::OPTION_FILE_LIMIT, ' '));
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {keys, "--keys-file " + keys + " line 3: unknown key name 'Entr'"},
        // A token may go on to the next line: the line it starts on counts.
        {disks, "--keys-file " + disks + " line 2: 'disk A:3': drive A: has 2 disks"},
        {quote, "--keys-file " + quote + " line 2: the text 'open"},
        {dir.path(), "--keys-file " + dir.path() + ": is a directory, not a file"},
        {"/dev/zero", "--keys-file /dev/zero: larger than 1048576 bytes (1 MiB), the most such a "
                      "file may hold"},
        {big, "--keys-file " + big + ": larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of({"--keys-file", c.file});
        // The message must begin with the expected text: option, file and line come first, and
        // what follows is left open.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // This has to come before the accepted parse below, which may create the default C: folder
    // itself.
    EXPECT_FALSE(dir.exists("work/drive-c"));
    EXPECT_EQ(parse({"--keys-file", at_limit}).script.size(), 0u) << "the bound itself is allowed";
}

TEST_F(Options, UnusableOptionsAreRejectedWithOneLine) {
    const std::string ro = dir.mkdir("ro");
    // The folder loses its write permission for the last two checks. Root can write to it all the
    // same, so those checks are skipped when the tests run as root.
    chmod(ro.c_str(), 0555);
    const bool root = geteuid() == 0;
    const struct {
        // The files and folders used in the table are made while it is built, before the first
        // case is parsed. A one-byte image given with a size or a format must be refused for that
        // setting, not for being too small, so the order of the checks inside the parser matters
        // to these cases.
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--os", "win"}, "--os"},
        {{"--os"}, "--os"},
        {{"--display", "green"}, "--display"},
        {{"--clock", "fast"}, "--clock"},
        {{"--drive", "D:=/no/such/folder"}, "/no/such/folder does not exist"},
        // A file is taken as an image.
        {{"--drive", "D:=" + dir.write("plain.txt", "x")}, "plain.txt: too small for a disk image"},
        {{"--drive", "D:=" + dir.write("d.img", "x") + ",size=1000"}, "its own size"},
        {{"--disk", "A:=" + dir.write("a.img", "x") + ",format=1.2M"}, "its own format"},
        {{"--drive", "D:" + dir.path()}, "X:=FOLDER"},
        {{"--drive", "DD:=" + dir.path()}, "drive letter"},
        {{"--drive", "1:=" + dir.path()}, "drive letter"},
        {{"--drive", "D:="}, "folder or image is missing"},
        {{"--drive", "C"}, "expected X:=FOLDER or X:=IMAGE"},
        {{"--drive", "D:=" + dir.path() + ",size=12k"}, "size"},
        {{"--drive", "D:=" + dir.path() + ",size=10,free=20"}, "exceeds"},
        {{"--drive", "D:=" + dir.path() + ",colour=red"}, "colour=red"},
        {{"--drive", "D:=" + dir.path(), "--drive", "d:=" + dir.path()}, "twice"},
        {{"--drive", "D:=" + dir.path() + ",free=1,free=2"}, "free is given twice"},
        {{"--disk", "A:=" + dir.path() + ",format=360K,format=1.2M"}, "format is given twice"},
        {{"--disk", "A:=" + dir.path() + ",format=2.88M"}, "2.88M"},
        {{"--disk", "A:=" + dir.path() + ",format=0"}, "format"},
        {{"--disk", "A:=" + dir.path() + ",format=512"}, "too small"},
        {{"--disk", "A:=/no/such/disk"}, "/no/such/disk"},
        {{"--drive", "A:=" + dir.path(), "--disk", "A:=" + dir.path()}, "fixed disk"},
        {{"--start", "Q:"}, "no drive Q:"},
        {{"--start", "QQ"}, "drive letter"},
        {{"--keys", "Enter Entr"}, "Entr"},
        {{"--keys", "disk A:3"}, "has 2 disks"},
        {{"--keys", "disk C:1"}, "no removable drive C:"},
        {{"--keys", "Enter", "--keys-file", "k"}, "--keys"},
        {{"--keys-file", dir / "missing.txt"}, "missing.txt"},
        // Empty values and values given to flags, like --os "".
        {{"--os", ""}, "--os: empty value"},
        {{"--start", ""}, "--start: empty value"},
        {{"--screen-log", ""}, "--screen-log: empty value"},
        {{"--drive", ""}, "--drive: empty value"},
        {{"--micro-channel=yes"}, "--micro-channel=yes: --micro-channel takes no value"},
        {{"--headless=false"}, "--headless takes no value"},
        {{"--help=foo"}, "--help takes no value"},
        {{"--os"}, "--os needs a value"},
        {{"--free-memory", "lots"}, "--free-memory"},
        {{"--free-memory", "-1"}, "--free-memory"},
        {{"--free-memory", "5000000000"}, "--free-memory"},
        {{"--memory-limit", "0"}, "--memory-limit"},
        {{"--memory-limit", "99999999999999999999999"}, "--memory-limit"},
        {{"--com", "COM9"}, "COM9"},
        {{"--com", "COM10"}, "COM10"},
        {{"--com", "COM1,,COM2"}, "--com"},
        {{"--com-busy", "LPT1"}, "LPT1"},
        {{"--program", "TL5DOS.EXE"}, "FILE=COMMAND"},
        {{"--program", "=cmd"}, "FILE=COMMAND"},
        {{"--program", "C:\\TL5\\TL5DOS.EXE=cmd"}, "without a path"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of(c.args);
        // A case names only the part of the message that tells its refusal apart, often the option
        // or the bad value, so the rest of the wording may change freely.
        EXPECT_NE(message.find(c.mentions), std::string::npos)
            << testing::PrintToString(c.args) << " -> " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    if (!root) {
        // The same folder is refused for writing and accepted with readonly, so the permission is
        // what decides.
        EXPECT_NE(error_of({"--drive", "D:=" + ro}).find("not writable"), std::string::npos);
        EXPECT_EQ(error_of({"--drive", "D:=" + ro + ",readonly"}), "(accepted)");
    }
    chmod(ro.c_str(), 0755);
}

TEST_F(Options, ComDevicesMustBeTerminalDevices) {
    // Both ends of the pair are terminal devices, so one pair serves two ports. It must stay open
    // to the end of the test, since the refusals below use the device again.
    tl5test::PtyPair pair;
    const std::string tty = pair.device();
    const HostOptions o =
        parse({"--com-device", "com2=" + tty, "--com-device", "COM5=" + pair.peer()});
    // COM5 gets a device although the default ports are only 1 and 2: naming a device doesn't
    // require the port to be listed.
    EXPECT_EQ(o.machine.com_devices, (std::map<int, std::string>{{2, tty}, {5, pair.peer()}}));
    EXPECT_EQ(o.machine.com_ports, (std::set<int>{1, 2})) << "--com is left as it is";

    // The last two cases use a working device, so the refusal can come only from the port being
    // taken or busy. In an expression such as "COM2=" + dir / "missing" the slash binds first and
    // builds the path before the text is joined.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--com-device", "COM2=" + dir.write("plain.txt", "x")},
         "plain.txt: not a terminal device"},
        {{"--com-device", "COM2=/dev/null"}, "not a terminal device"},
        {{"--com-device", "COM2=" + dir / "missing"}, "missing: No such file or directory"},
        {{"--com-device", "COM9=" + tty}, "COM9"},
        {{"--com-device", "COM2"}, "COMn=PATH"},
        {{"--com-device", "COM2="}, "COMn=PATH"},
        {{"--com-device", "COM2=" + tty, "--com-device", "com2=" + tty}, "has a device already"},
        {{"--com-device", "COM2=" + tty, "--com-busy", "COM2"}, "--com-busy"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of(c.args);
        EXPECT_NE(message.find(c.mentions), std::string::npos)
            << testing::PrintToString(c.args) << " -> " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST_F(Options, ModemsAndTcpLinesReachTheMachine) {
    // The peer has to be listening before the options are parsed, because the line to it is
    // connected during parsing.
    tl5test::TcpPeer peer;
    const std::uint16_t free_port = tl5test::unused_port();
    const std::string book = dir.write("book,1.txt", "555-1234 127.0.0.1:23\n");
    const HostOptions o = parse({"--com-modem", "COM2,phonebook=" + book + ",telnet", "--com-modem",
                                 "com3,listen=" + std::to_string(free_port), "--com-device",
                                 "COM4=tcp:" + peer.address(), "--com-device",
                                 "COM1=listen:0.0.0.0:" + std::to_string(tl5test::unused_port()),
                                 "--com-log", dir / "line.jsonl"});
    // COM1 and COM3 each hold a listening port and COM4 a connection, which accounts for the three
    // lines counted below. The modem on COM2 has only a phonebook and holds none.
    const auto& modems = o.machine.com_modems;
    ASSERT_EQ(modems.size(), 2u);
    EXPECT_TRUE(modems.at(2).telnet);
    ASSERT_EQ(modems.at(2).phonebook.size(), 1u) << "a phonebook path may hold a comma";
    // The hyphen of 555-1234 is dropped, so the stored number has digits only.
    EXPECT_EQ(modems.at(2).phonebook[0].number, "5551234");
    // A modem's listen setting gives just a port, and the address is then the local one. A device
    // can name its host, as COM1 does with 0.0.0.0.
    EXPECT_EQ(modems.at(3).listen, (machine::TcpAddress{"127.0.0.1", free_port}));
    EXPECT_FALSE(o.machine.com_lines.at(4).listen);
    EXPECT_TRUE(o.machine.com_lines.at(1).listen);
    EXPECT_EQ(o.machine.com_lines.at(1).address.host, "0.0.0.0");
    // The listening ports are taken and the connection made as the options are read.
    EXPECT_EQ(o.lines.size(), 3u);
    EXPECT_EQ(o.com_log, dir / "line.jsonl");
    EXPECT_FALSE(dir.exists("line.jsonl")) << "checked, not created";
}

TEST_F(Options, ModemAndLineRefusalsAreOneLine) {
    // This peer keeps its port occupied for the whole test, which is what makes the two listening
    // cases fail.
    tl5test::TcpPeer busy_port;
    const std::string port_in_use = std::to_string(busy_port.port());
    // Nothing listens on this port, so connecting is refused. Where COM2 is given this address and
    // a modem too, the expected message is about the port having a device already, so that
    // conflict must be found before a connection is tried.
    const std::string dead = "127.0.0.1:" + std::to_string(tl5test::unused_port());
    const std::string book = dir.write("book.txt", "1 host:23\nsecond line\n");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        // A phonebook that cannot be read, or that is not one.
        {{"--com-modem", "COM2,phonebook=" + dir / "missing"},
         "--com-modem COM2 phonebook " + dir / "missing" + ": cannot be read: No such file"},
        {{"--com-modem", "COM2,phonebook=" + dir.path()}, "is a directory, not a file"},
        {{"--com-modem", "COM2,phonebook=/dev/zero"}, "larger than 1048576 bytes"},
        {{"--com-modem", "COM2,phonebook=" + book}, "book.txt: line 2: expected HOST:PORT"},
        // Port numbers out of range.
        {{"--com-modem", "COM2,listen=70000"}, "port number 70000 is out of range (1-65535)"},
        {{"--com-modem", "COM2,listen=0"}, "port number 0 is out of range"},
        {{"--com-device", "COM2=tcp:127.0.0.1:65536"}, "port number 65536 is out of range"},
        {{"--com-device", "COM2=listen:x"}, "port x is not a number"},
        // A listening port in use.
        {{"--com-modem", "COM2,listen=" + port_in_use}, "port " + port_in_use + " is in use"},
        {{"--com-device", "COM2=listen:" + port_in_use}, "port " + port_in_use + " is in use"},
        // A port with two modems, or a modem and a device.
        {{"--com-modem", "COM2", "--com-modem", "com2,telnet"}, "COM2 has a modem already"},
        {{"--com-device", "COM2=tcp:" + dead, "--com-modem", "COM2"}, "COM2 has a device already"},
        {{"--com-modem", "COM2", "--com-busy", "COM2"}, "is also given in --com-busy"},
        // What the settings may be.
        {{"--com-modem", "COM2,speed=9600"}, "unknown setting 'speed=9600'"},
        {{"--com-modem", "COM2,telnet,telnet"}, "telnet is given twice"},
        {{"--com-modem", "COM2,telnet=1"}, "telnet takes no value"},
        {{"--com-modem", "COM2,listen="}, "listen= needs a value"},
        {{"--com-modem", "COM9"}, "COM9"},
        {{"--com-device", "COM2=tcp:host"}, "expected HOST:PORT"},
        // A peer that cannot be reached at the start.
        {{"--com-device", "COM2=tcp:" + dead}, "Connection refused"},
        {{"--com-log", dir / "no/such/folder/line.jsonl"}, "line log"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of(c.args);
        EXPECT_NE(message.find(c.says), std::string::npos)
            << testing::PrintToString(c.args) << " -> " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_FALSE(dir.exists("work/drive-c")) << "nothing is created";
}

TEST_F(Options, RejectedOptionsCreateNoDriveFolder) {
    // The texts of these refusals are tested elsewhere. Here they only have to fail, each at a
    // different option, and the check at the end covers them all: the default C: folder may be
    // made only once everything else is accepted.
    error_of({"--keys", "Entr"});
    error_of({"--free-memory", "x"});
    error_of({"--start", "Z:"});
    error_of({"--keys", "disk A:3"});
    EXPECT_NE(error_of({"--screen-log", dir / "no/such/folder/log.jsonl"}).find("screen log"),
              std::string::npos);
    EXPECT_FALSE(dir.exists("work/drive-c"));
}

TEST_F(Options, AScreenLogIsCheckedWithoutBeingCreated) {
    // The default C: folder cannot be made where a file has its name: the
    // log named with it must not be left behind.
    dir.write("work/drive-c", "a file");
    EXPECT_NE(error_of({"--screen-log", dir / "log.jsonl"}).find("drive C:"), std::string::npos);
    EXPECT_FALSE(dir.exists("log.jsonl"));
    // A folder can't serve as a log. The C: drive is still unusable here, so this also shows that
    // the log is judged before the drive folder is made.
    EXPECT_NE(error_of({"--screen-log", dir.path()}).find("screen log"), std::string::npos);
    // An existing log is accepted and left as it was until the run writes it.
    dir.write("old.jsonl", "kept");
    // C: is given because its default folder is blocked by the file written above, which would
    // refuse the command line before the log could be accepted.
    EXPECT_EQ(error_of({"--drive", "C:=" + (dir / "exe"), "--screen-log", dir / "old.jsonl"}),
              "(accepted)");
    EXPECT_EQ(dir.read("old.jsonl"), "kept");
}

TEST_F(Options, MissingBundledDisksAreReported) {
    // No drive is given here, so the default A: needs the bundled disks, and their absence is an
    // error.
    env.exe_dir = dir / "nowhere";
    EXPECT_NE(error_of({}).find("bundled sample disk"), std::string::npos);
}

TEST_F(Options, EmptyPortListMeansNoPorts) {
    // An empty value is refused for options such as --os and --start, but for --com it is a valid
    // list with nothing in it, the same as none.
    EXPECT_TRUE(parse({"--com", ""}).machine.com_ports.empty());
    EXPECT_TRUE(parse({"--com", "none"}).machine.com_ports.empty());
}

TEST_F(Options, HelpIsNotAnError) {
    try {
        // Help arrives as an exception of its own type, so parse is called directly: error_of
        // would not catch it. If parsing returns normally, the next line fails the test.
        parse({"--help"});
        FAIL() << "no help";
    } catch (const cli::HelpRequested& h) {
        EXPECT_NE(h.text.find("--screen-log"), std::string::npos);
    }
}

} // namespace
