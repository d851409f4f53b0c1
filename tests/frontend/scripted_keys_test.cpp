// What the front ends type in a person's place, on a bare machine whose
// "program" names its questions by hand: key scripts with waits, answers by
// name, and the two together.
#include "frontend/scripted_keys.hpp"
#include "machine/drives/drives.hpp"
#include "machine/keymap.hpp"
#include "machine/machine.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using frontend::Answer;
using frontend::Answers;
using frontend::parse_key_script;
using frontend::ScriptedKeys;
using machine::KeyStroke;

namespace {

constexpr KeyStroke ENTER = machine::keys::ENTER;
const KeyStroke DOWN = *machine::named_key("Down");
const KeyStroke UP = *machine::named_key("Up");

// Drive A: with three disks.
machine::MachineConfig three_disks(const tl5test::TempDir& dir) {
    machine::MachineConfig cfg;
    // The disks are indexed from 0 in this order, so d1 is disk 0 and d3 is disk 2.
    cfg.drives.push_back(machine::removable_drive('A', {machine::disk(dir.mkdir("d1"), 368640),
                                                        machine::disk(dir.mkdir("d2"), 368640),
                                                        machine::disk(dir.mkdir("d3"), 368640)}));
    return cfg;
}

class Scripted : public testing::Test {
  protected:
    // The key typed at a wait for `question`, or nullopt (with why()).
    std::optional<KeyStroke> at(ScriptedKeys& keys, const std::string& question) {
        // The name must be set before type_next, which picks the answer by it. Popping the key
        // empties the keyboard again, so every call stands for one wait of the program.
        m.keyboard.question = question;
        if (!keys.type_next(m)) return std::nullopt;
        return m.keyboard.pop();
    }

    // Text of code page 437 bytes on the screen from (row, col).
    void show(int row, int col, const std::string& text) {
        // The cast keeps bytes above 7Fh intact where char is signed. The text is not wrapped at
        // the end of the row.
        for (const char c : text) m.screen.put(row, col++, {static_cast<std::uint8_t>(c), 0x07});
    }

    // The order matters: cfg is built from directories made in dir, and the machine from cfg.
    // Destruction runs the other way, so the directories outlast the machine.
    tl5test::TempDir dir;
    machine::MachineConfig cfg = three_disks(dir);
    machine::Machine m{cfg};
};

// The source mimics a line of an answers file, as in "a.txt:4: port = v", and the tests expect it
// at the head of the messages about a refused answer.
Answer answer(const std::string& question, std::vector<KeyStroke> keys, int line) {
    return Answer{.question = question,
                  .source = "a.txt:" + std::to_string(line) + ": " + question + " = v",
                  .keys = std::move(keys)};
}

// Enter is the key that confirms the disk. The index counts from 0 for Given; with Next it is -1,
// as the disk then follows from the one in the drive.
Answer disk_answer(const std::string& question, Answer::Disk kind, int disk, int line) {
    Answer a = answer(question, {ENTER}, line);
    a.disk_kind = kind;
    a.drive = 'A';
    a.disk = disk;
    return a;
}

// The screen is looked at again on each call. "Ready to" leaves the script held; the full text
// lets it go on even with another character after it, and the same call already types Enter.
TEST_F(Scripted, AWaitHoldsTheScriptUntilItsTextIsOnTheScreen) {
    ScriptedKeys keys(parse_key_script("wait \"Ready to go\" Enter"), m.drives, std::nullopt);
    EXPECT_EQ(at(keys, ""), std::nullopt);
    EXPECT_EQ(keys.why(), "the key script waits for \"Ready to go\", which is not on the screen");
    show(10, 40, "Ready to"); // half of it is not enough
    EXPECT_EQ(at(keys, ""), std::nullopt);
    show(10, 40, "Ready to go \x10");
    EXPECT_EQ(at(keys, ""), ENTER);
    EXPECT_EQ(at(keys, ""), std::nullopt);
    EXPECT_EQ(keys.why(), "the program waits for a key and the key script has run out");
}

// An answer with several keys is spread over several waits under the same name, so modem is asked
// three times before its Enter. Nothing depends on the order of the answers in the list.
TEST_F(Scripted, AnswersGoByNameInAnyOrderOneKeyPerWait) {
    ScriptedKeys keys(
        {}, m.drives,
        Answers{"a.txt",
                {answer("versions", {UP, ENTER}, 1), answer("modem", {DOWN, DOWN, ENTER}, 2)}});
    EXPECT_EQ(at(keys, "modem"), DOWN);
    EXPECT_EQ(at(keys, "modem"), DOWN);
    EXPECT_EQ(at(keys, "modem"), ENTER);
    EXPECT_EQ(at(keys, "versions"), UP);
    EXPECT_EQ(at(keys, "versions"), ENTER);
    EXPECT_EQ(at(keys, "baud"), std::nullopt);
    EXPECT_EQ(keys.why(), "the program asks baud, which a.txt does not answer");
}

// Asking again while an answer still has keys left is normal; asking after its last key means it
// was refused. The question in between does not change that, so port counts as refused even after
// invalid-port was answered.
TEST_F(Scripted, AQuestionAskedAgainRefusedItsAnswer) {
    ScriptedKeys keys(
        {}, m.drives,
        Answers{"a.txt", {answer("port", {ENTER}, 4), answer("invalid-port", {DOWN, ENTER}, 5)}});
    EXPECT_EQ(at(keys, "port"), ENTER);
    EXPECT_EQ(at(keys, "invalid-port"), DOWN);
    EXPECT_EQ(at(keys, "invalid-port"), ENTER);
    EXPECT_EQ(at(keys, "port"), std::nullopt);
    EXPECT_EQ(keys.why(), "a.txt:4: port = v was refused: the program asks port again");
}

// A disk answer can be used again once another prompt has come in between, as in the second cycle.
// The same prompt twice in a row means that the disk was not accepted.
TEST_F(Scripted, DiskPromptsComeBackInLaterCyclesButNotAtOnce) {
    ScriptedKeys keys({}, m.drives,
                      Answers{"a.txt",
                              {disk_answer("destination-disk", Answer::Disk::Given, 2, 6),
                               disk_answer("disk-1", Answer::Disk::Given, 0, 7)}});
    for (int cycle = 0; cycle < 2; ++cycle) {
        EXPECT_EQ(at(keys, "destination-disk"), ENTER);
        EXPECT_EQ(m.drives.inserted('A'), 2);
        EXPECT_EQ(at(keys, "disk-1"), ENTER);
        EXPECT_EQ(m.drives.inserted('A'), 0);
    }
    EXPECT_EQ(at(keys, "disk-1"), std::nullopt);
    EXPECT_EQ(keys.why(), "a.txt:7: disk-1 = v was refused: the program asks for another disk");
}

TEST_F(Scripted, TheNextDiskIsTriedUntilEveryDiskWasOffered) {
    ScriptedKeys keys({}, m.drives,
                      Answers{"a.txt", {disk_answer("disk-3", Answer::Disk::Next, -1, 8)}});
    // With disk 1 in the drive the search goes on to 2, wraps round to 0 and ends with 1 itself.
    // Each of the three disks has then been offered once, and a fourth request fails.
    m.drives.insert('A', 1);
    for (const int expected : {2, 0, 1}) {
        EXPECT_EQ(at(keys, "disk-3"), ENTER);
        EXPECT_EQ(m.drives.inserted('A'), expected);
    }
    EXPECT_EQ(at(keys, "disk-3"), std::nullopt);
    EXPECT_EQ(keys.why(), "a.txt:8: disk-3 = v: no disk of drive A: is taken at disk-3");
}

// The script types Up and Enter, then stops at its wait, and the modem answer takes over. When
// Baud appears, two keys of that answer are still due and come first; only then does the script go
// on with Down and Enter.
TEST_F(Scripted, TheScriptGoesFirstAndAnswersPlayWhileItIsHeld) {
    ScriptedKeys keys(
        parse_key_script("Up Enter wait 'Baud' Down Enter"), m.drives,
        Answers{"a.txt",
                {answer("versions", {ENTER}, 1), answer("modem", {DOWN, DOWN, ENTER}, 2)}});
    EXPECT_EQ(at(keys, "versions"), UP); // the script's, not the answer's
    EXPECT_EQ(at(keys, "versions"), ENTER);
    EXPECT_EQ(at(keys, "modem"), DOWN); // held: the answer plays
    show(2, 2, "Baud");
    EXPECT_EQ(at(keys, "modem"), DOWN); // a half-typed answer is finished first
    EXPECT_EQ(at(keys, "modem"), ENTER);
    EXPECT_EQ(at(keys, "baud"), DOWN);
    EXPECT_EQ(at(keys, "baud"), ENTER);
    // The script answered versions: asking it now is no refusal.
    EXPECT_EQ(at(keys, "versions"), ENTER);
}

} // namespace
