/*
 * Checks the JSON lines that record the machine's screen, both a single record and a log file of
 * them. screen_record turns a screen, a beep count and a time into one line, which the tests parse
 * back field by field. ScreenLog adds the numbering and the file, so its test takes a machine
 * through a key wait, a program exit and the end of the run, and reads the file while the log is
 * open and again afterwards.
 */
#include "frontend/screen_log.hpp"
#include "machine/machine.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using nlohmann::json;

namespace {

// These cells are the awkward ones: a box corner that takes three bytes in UTF-8, a quote and a
// backslash that JSON must escape, a control code that shows as ►, and a zero byte that must come
// out as a blank. Row 24 and column 79 are the last ones, counted from 0.
machine::Screen sample_screen() {
    machine::Screen s;
    s.put(0, 0, {0xC9, 0x0F});
    s.put(0, 1, {'"', 0x1E});
    s.put(0, 2, {'\\', 0xA0});
    s.put(3, 79, {0x10, 0x0E});
    s.put(24, 0, {0x00, 0x00});
    s.cursor_row = 13;
    s.cursor_col = 48;
    // This cursor type makes the record report the cursor as not visible.
    s.cursor_type.attr = 0xFFFF;
    return s;
}

TEST(ScreenRecord, FieldByField) {
    const std::string line = frontend::screen_record(
        7, "key-wait", {.screen = sample_screen(), .beeps = 3, .ms = 4500}, {.question = "modem"});
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It also fixes the order of the fields, which the parsed object no longer shows.
    EXPECT_EQ(line.rfind("{\"seq\":7,\"event\":\"key-wait\",\"text\":[", 0), 0u);
    const json r = json::parse(line);
    EXPECT_EQ(r.size(), 8u);
    EXPECT_EQ(r["question"], "modem");
    EXPECT_EQ(r["seq"], 7);
    EXPECT_EQ(r["event"], "key-wait");
    EXPECT_FALSE(r.contains("status"));
    ASSERT_EQ(r["text"].size(), 25u);
    ASSERT_EQ(r["attr"].size(), 25u);
    const std::string row0 = r["text"][0];
    EXPECT_EQ(row0.rfind("\u2554\"\\ ", 0), 0u);
    // substr counts bytes. The 79 cells before this one are blanks of one byte each, so byte 79 is
    // column 79.
    EXPECT_EQ(r["text"][3].get<std::string>().substr(79), "\u25BA");
    EXPECT_EQ(r["text"][24].get<std::string>(), std::string(80, ' '));
    // Two hex digits for each of 80 cells make 160.
    for (int row = 0; row < 25; ++row) EXPECT_EQ(r["attr"][row].get<std::string>().size(), 160u);
    // Four cells: the three put on row 0, then an untouched one with the default attribute 07.
    EXPECT_EQ(r["attr"][0].get<std::string>().substr(0, 8), "0F1EA007");
    EXPECT_EQ(r["attr"][3].get<std::string>().substr(158), "0E");
    EXPECT_EQ(r["attr"][24].get<std::string>().substr(0, 4), "0007");
    EXPECT_EQ(r["cursor"], (json{{"row", 13}, {"col", 48}, {"visible", false}}));
    EXPECT_EQ(r["beeps"], 3);
    EXPECT_EQ(r["ms"], 4500);
}

TEST(ScreenRecord, ExitAndEndCarryTheirStatus) {
    machine::Screen s;
    const json exit =
        json::parse(frontend::screen_record(2, "exit", {.screen = s}, {.status = 255}));
    EXPECT_EQ(exit["event"], "exit");
    EXPECT_EQ(exit["status"], 255);
    EXPECT_EQ(exit["cursor"]["visible"], true);
    EXPECT_FALSE(exit.contains("question"));
}

// A name left out and an empty name both give null, so a reader has one case to test for.
TEST(ScreenRecord, QuestionNamesAreJsonStringsAndAnUnnamedWaitIsNull) {
    machine::Screen s;
    EXPECT_EQ(json::parse(frontend::screen_record(1, "key-wait", {.screen = s}))["question"],
              nullptr);
    EXPECT_EQ(json::parse(frontend::screen_record(1, "key-wait", {.screen = s},
                                                  {.question = ""}))["question"],
              nullptr);
    const json odd = json::parse(
        frontend::screen_record(1, "key-wait", {.screen = s}, {.question = "a\"b\\\n"}));
    EXPECT_EQ(odd["question"], "a\"b\\\n");
}

// Times on the virtual clock: the seconds it has advanced, read by nobody
// but the machine's programs.
TEST(ScreenLog, OneFlushedLinePerRecordNumberedFromOneWithItsTime) {
    char path[] = "/tmp/tl5-screen-log-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp is used only to get a fresh file name; the log opens the path itself.
    close(fd);
    {
        frontend::ScreenLog log(path);
        machine::Machine m(machine::MachineConfig{});
        m.keyboard.question = "versions";
        log.key_wait(m);
        // Reading the clock moves it on by one second, so these two calls account for the 2000 ms
        // of the next record.
        m.clock.now();
        m.clock.now();
        m.beep();
        log.program_exit(m, 0);
        std::ifstream in(path);
        std::string first;
        ASSERT_TRUE(std::getline(in, first)) << "records must reach the file at once";
        log.host_end(m, 0);
    }
    std::ifstream in(path);
    std::vector<json> records;
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
    std::remove(path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["seq"], 1);
    EXPECT_EQ(records[0]["ms"], 0);
    EXPECT_EQ(records[0]["question"], "versions");
    EXPECT_EQ(records[1]["event"], "exit");
    EXPECT_EQ(records[1]["ms"], 2000);
    EXPECT_EQ(records[1]["beeps"], 1);
    EXPECT_EQ(records[2]["event"], "end");
    EXPECT_EQ(records[2]["seq"], 3);
}

TEST(ScreenLog, UnwritablePathIsAnError) {
    EXPECT_THROW(frontend::ScreenLog("/nonexistent-dir/log.jsonl"), std::runtime_error);
}

} // namespace
