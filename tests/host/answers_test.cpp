// Answer files read against the questions and the installer's tables before
// anything runs: what each refusal says, which questions a check finds
// missing, and the keys the answers become.
#include "host/answer_check.hpp"
#include "machine/keymap.hpp"
#include "support/host_run.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::AnswerContext;
using host::check_answers;

namespace {

// With two disks in drive A:, the disk numbers an answer may give are 1 and 2, which is where the
// refusals below get "(1 to 2)". Cases that don't set a context of their own use this one.
const AnswerContext DOS_ON_A = {
    .os2 = false, .monochrome = false, .start_drive = 'A', .start_disks = 2};

// A file that answers everything an installation asks, for a line to be
// added to or changed.
const std::string COMPLETE = "versions = yes\n"
                             "optional = no\n"
                             "destination = C:\\TL5\n"
                             "modem = \"Hayes Smartmodem 2400\"\n"
                             "dialing = tone\n"
                             "port = COM2\n"
                             "colours = A\n";

TEST(AnswerFile, EachRefusalNamesFileLineAndQuestion) {
    const struct {
        const char* line; // the file's line 8, after COMPLETE
        const char* says;
        // The default spares the cases a context. Only the case on drive C: replaces it, because
        // there the same kind of answer, a disk number, is refused for another reason: the drive
        // takes no disks.
        AnswerContext context = DOS_ON_A;
    } cases[] = {
        {"modme = x", "a.txt:8: modme: no such question (the names: versions, optional, "},
        {"modem = other", "a.txt:8: modem: answered twice (first on line 4)"},
        {"overwrite = maybe", "a.txt:8: overwrite: \"maybe\" is none of yes, no"},
        {"invalid-port = later", "a.txt:8: invalid-port: \"later\" is none of quit, new"},
        {"device-not-found = go", "a.txt:8: device-not-found: \"go\" is none of continue, quit"},
        {"baud = 14400", "a.txt:8: baud: 14400 is no rate the list offers (50, 75, 110, "},
        {"destination-disk = 3", "a.txt:8: destination-disk: \"3\" is neither auto nor a disk of "
                                 "drive A: (1 to 2)"},
        {"disk-2 = 0", "a.txt:8: disk-2: \"0\" is neither auto nor a disk of drive A: (1 to 2)"},
        {"disk-2 = 1",
         "a.txt:8: disk-2: drive C: takes no disks: only auto",
         {.os2 = false, .monochrome = false, .start_drive = 'C', .start_disks = -1}},
        {"disks = 1", "a.txt:8: disks: only auto answers every disk prompt at once"},
        {"no equals sign", "a.txt:8: expected NAME = VALUE"},
        {"= yes", "a.txt:8: expected NAME = VALUE"},
        {"disk 2 = 1", "a.txt:8: expected NAME = VALUE"},
        {"baud =", "a.txt:8: baud: no value after '='"},
        {"baud = \"2400", "a.txt:8: baud: the value has no closing quote"},
        {"baud = \"2400\" 9600", "a.txt:8: baud: only a comment may follow the closing quote"},
    };
    for (const auto& c : cases) {
        // The last argument asks for unanswered questions to be reported too. With false, only
        // faults in the lines that are present become findings.
        const auto checked = check_answers("a.txt", COMPLETE + c.line + "\n", c.context, false);
        // This has to be an ASSERT: with no finding at all, the next line would read past the end
        // of an empty list.
        ASSERT_EQ(checked.findings.size(), 1u) << c.line;
        // Searching backwards from position 0 can match only at the start, so this compares a
        // prefix. That lets a case stop in the middle of a long list, as with the question names
        // and the rates.
        EXPECT_EQ(checked.findings[0].rfind(c.says, 0), 0u) << checked.findings[0];
    }
}

TEST(AnswerFile, ValuesTheFieldsCannotTake) {
    const struct {
        const char* line; // in place of the line that answers the same question
        const char* says;
    } cases[] = {
        {"destination = C:\\TL5\\ABCDEFGHIJKLM",
         "a.txt:3: destination: \"C:\\TL5\\ABCDEFGHIJKLM\" is "
         "longer than the 19 characters the field takes"},
        {"destination = TL5", "a.txt:3: destination: \"TL5\" does not begin with a drive letter "
                              "and a colon"},
        {"destination = 1:\\TL5", "a.txt:3: destination: \"1:\\TL5\" does not begin with a drive "
                                  "letter and a colon"},
        {"destination = \"\"", "a.txt:3: destination: needs a text"},
        {"destination = C:\\\xE2\x82\xAC", "a.txt:3: destination: \"C:\\\xE2\x82\xAC\" holds a "
                                           "character that no key types"},
        {"port = COM1234567", "a.txt:6: port: \"COM1234567\" is longer than the 9 characters the "
                              "field takes"},
    };
    for (const auto& c : cases) {
        std::string text = COMPLETE;
        // The name is what stands before the first space, so a case must be written as "name =
        // value". It must also be a name that COMPLETE answers: otherwise the search below finds
        // nothing and replace throws.
        const std::string name = std::string(c.line).substr(0, std::string(c.line).find(' '));
        const std::size_t at = text.find(name + " = ");
        // The replaced stretch ends before the newline, which keeps the later lines at their
        // numbers.
        text.replace(at, text.find('\n', at) - at, c.line);
        const auto checked = check_answers("a.txt", text, DOS_ON_A, false);
        ASSERT_EQ(checked.findings.size(), 1u) << c.line;
        EXPECT_EQ(checked.findings[0], c.says);
    }
    // Exactly what the fields take.
    const std::string full = "destination = C:\\TL5\\ABCDEFGHIJKL\nport = \"2F8H,3   \"\n";
    // The destination has 7 + 12 = 19 characters and the port 4 + 1 + 1 + 3 = 9, its three
    // trailing spaces counted. The text answers two questions only, which passes because
    // unanswered ones are not asked for here.
    EXPECT_TRUE(check_answers("a.txt", full, DOS_ON_A, false).findings.empty());
}

TEST(AnswerFile, ACheckNamesTheQuestionsEveryInstallationAsks) {
    const struct {
        const char* what;
        std::string text;
        AnswerContext context = DOS_ON_A;
        // The findings are compared as a whole list, so their order counts as well as their
        // wording. An empty file is not told of baud, dialing or port, since those depend on the
        // modem, which is itself unanswered. Once a modem is named, in whatever case, the message
        // gives the name with its own capitals.
        std::vector<std::string> missing;
    } cases[] = {
        {"an empty file",
         "# nothing\n",
         DOS_ON_A,
         {"a.txt: versions: not answered, and every installation asks it",
          "a.txt: optional: not answered, and every installation asks it",
          "a.txt: destination: not answered, and every installation asks it",
          "a.txt: modem: not answered, and every installation asks it",
          "a.txt: colours: not answered, and every installation on a colour display asks it"}},
        {"a monochrome display asks no colours",
         "versions = no\noptional = no\ndestination = D:\nmodem = \"Direct-cabled (no modem)\"\n"
         "port = COM1\n",
         {.os2 = true, .monochrome = true, .start_drive = 'A', .start_disks = 2},
         {}},
        {"a modem that leaves the rate, the dialing and the port open",
         "versions = no\noptional = no\ndestination = D:\nmodem = \"other hayes-compatible "
         "modem\"\n"
         "colours = b\n",
         DOS_ON_A,
         {"a.txt: baud: not answered, and the modem \"Other Hayes-compatible modem\" asks it",
          "a.txt: dialing: not answered, and the modem \"Other Hayes-compatible modem\" asks it",
          "a.txt: port: not answered, and the modem \"Other Hayes-compatible modem\" asks it"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_answers("a.txt", c.text, c.context, true).findings, c.missing) << c.what;
    // COMPLETE gives no baud and still passes the full check, so its modem must not leave the rate
    // open, unlike the one in the last case above.
    EXPECT_TRUE(check_answers("a.txt", COMPLETE, DOS_ON_A, true).findings.empty());
}

TEST(AnswerFile, AnswersBecomeTheKeysAPersonTypes) {
    // The first two lines end in CR LF, and the second also has leading blanks, wide spacing, a
    // quoted value and a comment behind it. None of these may show in the keys or in the source
    // text.
    const std::string text = "# comment\r\n"
                             "  modem   =  \"AT&T ISDN deskset\"  # the fourth\r\n"
                             "baud = 50\n"
                             "port = \" 2 \"\n"
                             "colours = c\n"
                             "disk-3 = 2\n"
                             "disks = auto\n";
    const auto checked = check_answers("a.txt", text, DOS_ON_A, false);
    // The streamed message is evaluated only when the assertion fails, and then the list has a
    // first entry to show.
    ASSERT_TRUE(checked.findings.empty()) << checked.findings[0];
    std::map<std::string, frontend::Answer> by_name;
    // A second answer to the same question would silently replace the first in this map, so the
    // size of the list itself is checked at the end.
    for (const auto& a : checked.answers.list) by_name[a.question] = a;
    const auto key = [](const char* name) { return *machine::named_key(name); };
    const auto ch = [](char c) { return *machine::key_for_char(c); };
    const machine::KeyStroke enter = machine::keys::ENTER;
    using Keys = std::vector<machine::KeyStroke>;
    // Three steps down from the first entry reach the fourth.
    EXPECT_EQ(by_name["modem"].keys, (Keys{key("Down"), key("Down"), key("Down"), enter}));
    EXPECT_EQ(by_name["modem"].source, "a.txt:2: modem = AT&T ISDN deskset");
    // 50 is the first rate in the list, so Home reaches it without counting steps.
    EXPECT_EQ(by_name["baud"].keys, (Keys{key("Home"), enter}));
    EXPECT_EQ(by_name["port"].keys, (Keys{ch(' '), ch('2'), ch(' '), enter}));
    EXPECT_EQ(by_name["colours"].keys, (Keys{ch('c'), enter}));
    EXPECT_EQ(by_name["disk-3"].disk_kind, frontend::Answer::Disk::Given);
    // Disk numbers count from 1 in the file and from 0 in the answer: 2 becomes 1. The later
    // "disks = auto" must leave this explicit answer alone.
    EXPECT_EQ(by_name["disk-3"].disk, 1);
    // disks = auto answers every other disk prompt, on the start drive.
    for (const char* name : {"disk-1", "disk-2", "disk-4", "destination-disk", "batch-disk"}) {
        EXPECT_EQ(by_name[name].disk_kind, frontend::Answer::Disk::Next) << name;
        EXPECT_EQ(by_name[name].drive, 'A') << name;
        EXPECT_EQ(by_name[name].source, "a.txt:7: disks = auto") << name;
    }
    // Four answers to modem, baud, port and colours, one for disk-3 and five filled in by "disks =
    // auto" make ten. The auto line adds no entry under its own name.
    EXPECT_EQ(checked.answers.list.size(), 10u);
}

// The host refuses a bad file before anything is made, and --check reports
// every finding without running.
TEST(AnswerFile, TheHostRefusesBeforeTheRunAndChecksWithoutOne) {
    tl5test::TempDir dir;
    dir.write("good.txt", COMPLETE + "disks = auto\n");
    dir.write("bad.txt", "versions = maybe\nbaud = 14400\n");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--answers", dir / "bad.txt"},
         64,
         "",
         ": versions: \"maybe\" is none of yes, no; see tl5ins --help\n"},
        {{"--answers", dir / "bad.txt", "--check"},
         64,
         "bad.txt:1: versions: \"maybe\" is none of yes, no\n",
         ""},
        {{"--answers", dir / "good.txt", "--check"}, 0, "", ""},
        {{"--check"}, 64, "", "--check requires --answers"},
        {{"--answers", "/dev/zero"}, 64, "", "--answers /dev/zero: larger than 1048576 bytes"},
        {{"--answers", dir / "missing.txt"}, 64, "", "No such file or directory"},
    };
    for (const auto& c : cases) {
        tl5test::HostRun run;
        run.args = c.args;
        // Each run names a log in a folder that exists, so its absence afterwards shows that the
        // host stopped before writing and not that it couldn't write.
        run.args.insert(run.args.end(), {"--screen-log", dir / "screens.jsonl"});
        const auto r = tl5test::run_host(run);
        EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.describe();
        // An empty text is found in any output, so standard output is tested only where a case
        // expects something there. Standard error is held tighter by the newline count below: one
        // line when a message is due, otherwise none.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.err[0] ? 1 : 0) << r.err;
        EXPECT_FALSE(r.dir->exists("work/drive-c")) << "nothing is made";
        EXPECT_FALSE(dir.exists("screens.jsonl"));
    }
}

} // namespace
