/*
 * Runs DOS batch files through the command processor on the fixture's small machine and compares
 * the collected console text with the expected output. The tests write files into the host
 * directory behind A:, start a script and let builtins play the programs it calls. Those builtins
 * have to be added after boot(), which creates the shell; run_lines() then keeps the machine that
 * is already there. Expected texts use a bare LF, and a line the processor echoes appears as an
 * empty line, the prompt and the command.
 */
#include "platform/os2.hpp"
#include "platform/rtl_misc.hpp"
#include "platform/rtl_streams.hpp"
#include "shell_fixture.hpp"

#include <string>
#include <sys/stat.h>

namespace {

// With their CR LF the first three lines take 10, 35 and 8 bytes, so the line after tl5ins starts
// at offset 53.
const std::string DIST_BATCH = "echo off\r\nIF NOT EXIST install.bat GOTO err\r\ntl5ins\r\n"
                               "IF ERRORLEVEL 1 GOTO END\r\nGOTO end\r\n:err\r\ncls\r\n"
                               "echo Please log onto the drive\r\n:end\r\n";

// One way the installer may leave its batch file; expected omits the echoed first line, which the
// test puts in front.
struct Rewrite {
    const char* name;
    std::string new_text; // what the program leaves in install.bat
    int status;           // the program's exit status
    const char* expected;
};

// How a case is named in test names and messages.
void PrintTo(const Rewrite& c, std::ostream* os) {
    *os << c.name;
}

class BatchRewrite : public ShellTest, public ::testing::WithParamInterface<Rewrite> {};

// The installer rewrites the batch file that started it; the command
// processor goes on at the byte offset after the installer's line.
TEST_P(BatchRewrite, GoesOnAtTheRememberedOffsetOfTheNewFile) {
    const Rewrite& r = GetParam();
    dir.write("a/install.bat", DIST_BATCH);
    boot();
    // Plays the installer: "wb" truncates the very file the processor is reading from, and the
    // returned status is the ERRORLEVEL that the next lines test.
    shell->add_builtin("TL5INS", [&](const std::string&) {
        RtFile* f = rt_fopen("A:\\INSTALL.BAT", "wb");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns an int.
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            EXPECT_EQ(rt_fputs(r.new_text.c_str(), f), 0);
            EXPECT_EQ(rt_fclose(f), 0);
        }
        return r.status;
    });
    shell->run_batch("A:\\INSTALL.BAT");
    // Echo is still on when the first line is read, so that line alone shows after the prompt.
    EXPECT_EQ(front.out, "\nA>echo off\n" + std::string(r.expected));
}

// The same 53 bytes as the start of DIST_BATCH, so the remembered offset falls exactly on whatever
// a case appends.
const std::string HEAD = "echo off\r\nIF NOT EXIST install.bat GOTO err\r\ntl5ins\r\n";

// In the third case "rem", 48 x and CR LF fill 53 bytes, and "echo at 53" is read whole. In the
// last, "rem" and 46 x put "echo mid" at offset 49, so reading at 53 finds only " mid", which is
// no command.
INSTANTIATE_TEST_SUITE_P(
    Offsets, BatchRewrite,
    ::testing::Values(
        Rewrite{"SameHeadRunsLineFour",
                HEAD + "IF ERRORLEVEL 1 GOTO END\r\necho setting up COM2\r\nGOTO end\r\n:end\r\n",
                0, "setting up COM2\n"},
        Rewrite{"FailedInstallerSkipsTheSetUp",
                HEAD + "IF ERRORLEVEL 1 GOTO END\r\necho setting up COM2\r\nGOTO end\r\n:end\r\n",
                1, ""},
        // Offset 53 is a byte position, not a line number: the old file's
        // fourth line starts there, whatever the new file has before it.
        Rewrite{"OffsetIsBytesNotLines", "rem" + std::string(48, 'x') + "\r\necho at 53\r\n", 0,
                "at 53\n"},
        Rewrite{"OffsetInsideALine", "rem" + std::string(46, 'x') + "echo mid\r\n", 0,
                "Bad command or file name\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A script and its whole console output; lines are written with LF alone, since run_lines() adds
// the CR.
struct Script {
    const char* name;
    const char* lines;
    const char* expected;
};

// How a case is named in test names and messages.
void PrintTo(const Script& c, std::ostream* os) {
    *os << c.name;
}

class BatchCommands : public ShellTest, public ::testing::WithParamInterface<Script> {};

TEST_P(BatchCommands, PrintWhatDosPrints) {
    dir.write("a/there.txt", "x");
    // The escape is Ctrl-Z and ends there only because g is no hex digit; a word starting with a
    // to f would be drawn into it.
    dir.write("a/note.txt", "one\r\ntwo\r\n\x1Agarbage");
    dir.write("a/NEXT.BAT", "@echo in next\r\n");
    // Read-only, so that the DEL case gets "Access denied" where a deleted file gives "File not
    // found".
    chmod(dir.write("a/kept.txt", "read-only").c_str(), 0444);
    boot();
    // Lets a script set the ERRORLEVEL it wants; std::stoi skips the blank before the number and
    // throws if there is no number.
    shell->add_builtin("RET", [](const std::string& tail) { return std::stoi(tail); });
    run_lines(GetParam().lines);
    EXPECT_EQ(front.out, GetParam().expected);
}

// Some cases turn on a limit: "ret 258" leaves 258 - 256 = 2, so level 3 fails and level 2 holds;
// "labelnamelong" finds LABELNAM because the first eight letters agree. In DriveChange the failed
// "q:" leaves C: current, as the prompt before "rem" shows.
INSTANTIATE_TEST_SUITE_P(
    Commands, BatchCommands,
    ::testing::Values(
        Script{"EchoOnShowsPromptAndLine", "echo hi\n", "\nA>echo hi\nhi\n"},
        Script{"EchoOffHidesLines", "echo off\necho hello\nrem quiet\n", "\nA>echo off\nhello\n"},
        Script{"AtHidesOneLine", "@echo hi\necho on\n", "hi\n\nA>echo on\n"},
        Script{"EchoDotAndStatus", "@echo off\necho.\necho\nECHO ON\necho\n",
               "\nECHO is off\n\nA>echo\nECHO is on\n"},
        Script{"GotoIgnoresCase", "@echo off\ngoto Skip\necho skipped\n:SKIP\necho after\n",
               "after\n"},
        Script{"GotoComparesEightCharacters",
               "@echo off\ngoto labelnamelong\necho no\n:LABELNAM\necho yes\n", "yes\n"},
        Script{"GotoMissingLabelEndsTheBatch", "@echo off\ngoto nowhere\necho no\n",
               "Label not found\n"},
        Script{"ErrorlevelIsAtLeast",
               "@echo off\nret 3\nif errorlevel 3 echo ge3\nif errorlevel 4 echo ge4\n"
               "IF NOT ERRORLEVEL 4 echo lt4\nret 0\nif errorlevel 1 echo wrong\n",
               "ge3\nlt4\n"},
        Script{"ErrorlevelIsLowByte",
               "@echo off\nret 258\nif errorlevel 3 echo wrong\n"
               "if errorlevel 2 echo two\n",
               "two\n"},
        Script{"ExistAndNotExist",
               "@echo off\nif exist THERE.TXT echo yes\nif not exist gone.txt echo no file\n"
               "if exist gone.txt echo wrong\n",
               "yes\nno file\n"},
        Script{"StringComparison",
               "@echo off\nif abc==abc echo same\nif not abc==abd echo differ\n", "same\ndiffer\n"},
        Script{"IfWithoutCommand", "@echo off\nif errorlevel 1\nif exist there.txt\n",
               "Syntax error\nSyntax error\n"},
        Script{"TypeStopsAtCtrlZ", "@echo off\ntype note.txt\ntype nothing.txt\n",
               "one\ntwo\nFile not found - nothing.txt\n"},
        Script{"DelRemovesTheFile",
               "@echo off\ndel  there.txt\nif not exist there.txt echo gone\ndel there.txt\n"
               "del kept.txt\n",
               "gone\nFile not found\nAccess denied\n"},
        Script{"DriveChange", "@echo off\nc:\nif not exist there.txt echo on c\nq:\necho on\nrem\n",
               "on c\nInvalid drive\n\nC>rem\n"},
        Script{"UnknownCommand", "@echo off\nnosuch arg\n", "Bad command or file name\n"},
        Script{"BatchFileTakesOver", "@echo off\nnext\necho not reached\n", "in next\n"},
        Script{"CtrlZEndsTheFile", "@echo off\necho a\n\x1A\necho b\n", "a\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The junk lands in the top left cell first, so a blank there shows that cls wiped it.
TEST_F(ShellTest, ClsClearsTheScreen) {
    run_lines("@echo off\necho junk\ncls\n");
    EXPECT_EQ(m->screen.at(0, 0).ch, ' ');
    EXPECT_EQ(m->screen.cursor_row, 0);
    EXPECT_EQ(m->screen.cursor_col, 0);
}

TEST_F(ShellTest, AsksForTheDiskWhenTheBatchFilesDriveIsEmpty) {
    boot();
    shell->add_builtin("EJECT", [this](const std::string&) {
        // Index -1 leaves the drive without a disk, so the next line of the script cannot be read
        // until one is back.
        m->drives.insert('A', -1);
        return 0;
    });
    // Puts disk 0 back during the wait, after which the front end supplies the key; without this
    // hook the wait would throw HostExit.
    front.on_key_wait = [](machine::Machine& mm) { mm.drives.insert('A', 0); };
    run_lines("@echo off\neject\necho after\n");
    EXPECT_EQ(front.out, "Insert disk with batch file\nand strike any key when ready\nafter\n");
    EXPECT_EQ(front.key_waits, 1);
}

TEST_F(ShellTest, StopsWhenTheBatchFileIsGone) {
    boot();
    // The disk stays in the drive and only the file goes, so the processor gives up at the next
    // line instead of asking for a disk.
    shell->add_builtin("REMOVE", [](const std::string&) { return int{DosDelete("A:\\T.BAT", 0)}; });
    run_lines("@echo off\nremove\necho after\n");
    EXPECT_EQ(front.out, "Batch file missing\n");
}

TEST_F(ShellTest, BuiltinEndingWithExitSetsErrorlevel) {
    boot();
    shell->add_builtin("TL5INS", [](const std::string& tail) -> int {
        // The tail keeps the blank that follows the command name, hence " now". rt_exit() does not
        // come back here, yet it must end only the builtin and not the script.
        if (tail == " now") rt_exit(7);
        return 0;
    });
    // Neither "if" nor "echo" changes the status, so the 7 is also what the whole batch run
    // returns.
    EXPECT_EQ(run_lines("@echo off\ntl5ins now\nif errorlevel 7 echo seven\n"), 7);
    EXPECT_EQ(front.out, "seven\n");
    EXPECT_EQ(front.exits, std::vector<int>{7});
}

} // namespace
