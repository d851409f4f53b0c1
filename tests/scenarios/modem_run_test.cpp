// Whole runs with the machine's own modem on COM2: the installed program
// sets up the port and hears the modem's OK, then dials out over TCP from
// its terminal screen, all in one key script; a direct TCP line in place of
// the modem carries only what the program sends.
#include "support/com2_systems.hpp"
#include "support/host_run.hpp"
#include "support/tcp_peer.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// The events of a line log, "kind:what" each: the command, the result, the
// number called, who hung up.
std::vector<std::string> line_events(const std::string& log) {
    std::vector<std::string> events;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        const std::string kind = j.at("event");
        std::string what;
        for (const char* key : {"command", "result", "number", "by"})
            if (j.contains(key)) what = j.at(key).get<std::string>();
        events.push_back(what.empty() ? kind : kind + ":" + what);
        EXPECT_EQ(j.at("port"), "COM2");
        EXPECT_TRUE(j.contains("time") && j.contains("ms")) << line;
    }
    return events;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += e + "\n";
    return s;
}

using tl5test::keys_to_com2;
using tl5test::SystemCase;

class ModemRun : public ::testing::TestWithParam<SystemCase> {};

TEST_P(ModemRun, TheInstalledProgramHearsTheModemAnswerOk) {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--com-modem", "COM2", "--com-log", "line.jsonl"});
    const auto r = tl5test::run_host(args, GetParam().keys);
    ASSERT_EQ(r.status, 0) << r.describe();
    for (const auto* wait : r.key_waits())
        EXPECT_FALSE(wait->contains("is invalid")) << "the probes find COM2 there";
    EXPECT_NE(r.out.find("answered OK to AT"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2400 baud, 8N1, raw"), std::string::npos) << r.out;
    // The modem heard one command, the program's: the installer only probed.
    EXPECT_EQ(joined(line_events(r.dir->read("work/line.jsonl"))), "command:AT\nresult:OK\n");
}

TEST_P(ModemRun, ADirectLineCarriesOnlyWhatTheProgramSends) {
    tl5test::TcpPeer peer({.echo = false, .answers_at = true});
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--com-device", "COM2=tcp:" + peer.address()});
    const auto r = tl5test::run_host(args, GetParam().keys);
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_NE(r.out.find("answered OK to AT"), std::string::npos) << r.out;
    EXPECT_EQ(peer.received(), "AT\r") << "the installer writes nothing to the line";
    EXPECT_EQ(peer.callers(), 1);
}

INSTANTIATE_TEST_SUITE_P(Systems, ModemRun, ::testing::ValuesIn(tl5test::COM2_SYSTEMS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModemCall, AWholeCallIsOneKeyScript) {
    tl5test::TcpPeer board({.banner = "\x1b[2J\x1b[1;33mWelcome to the board\x1b[0m\r\n"});
    tl5test::TcpPeer leaving({.banner = "Goodbye\r\n", .hang_up_at_once = true});
    const auto run_dir = std::make_shared<tl5test::TempDir>();
    run_dir->write("work/book.txt", "# the boards\n(555) 123-4567 " + board.address() + "\n");
    tl5test::HostRun run;
    run.dir = run_dir;
    run.args = {"--com-modem", "COM2,phonebook=book.txt", "--com-log", "line.jsonl"};
    // S12=0: the escape needs no guard times, which typed keys one at a
    // key wait cannot keep.
    run.keys = keys_to_com2() +
               " 'T' 'ATS12=0DT 555 123-4567' Enter wait 'Welcome to the board'"
               " 'hello' wait 'hello' '+++' wait 'OK' 'ATH' Enter"
               " 'ATDT" +
               leaving.address() + "' Enter wait 'NO CARRIER' F10";
    const auto r = tl5test::run_host(run);
    ASSERT_EQ(r.status, 0) << r.describe();

    // The program's screen at its key waits: the banner in its colours, the
    // far end's echo, then the far end leaving.
    const tl5test::ScreenShot& banner = r.screen_with("Welcome to the board");
    EXPECT_TRUE(banner.contains("COM2  2400 baud  carrier, online"));
    const auto at = banner.find("Welcome to the board");
    ASSERT_TRUE(at);
    EXPECT_EQ(banner.attr(at->first, at->second), 0x0E) << "bright yellow on black";
    EXPECT_TRUE(r.screen_with("hello").contains("hello"));
    EXPECT_TRUE(r.screen_with("ATDT1").contains("no carrier")) << "the status line after ATH";
    // F10 was typed once the far end's hang-up was on the screen, which the
    // program leaves as it was.
    ASSERT_NE(r.end_record(), nullptr);
    const tl5test::ScreenShot& last = *r.end_record();
    EXPECT_TRUE(last.contains("Goodbye")) << last.dump();
    EXPECT_TRUE(last.contains("NO CARRIER")) << last.dump();

    EXPECT_EQ(board.received(), "hello+++") << "ATH went to the modem, not the far end";
    EXPECT_EQ(leaving.callers(), 1);
    EXPECT_EQ(joined(line_events(r.dir->read("work/line.jsonl"))),
              "command:AT\nresult:OK\n"
              "command:ATS12=0DT 555 123-4567\ncall:5551234567\nconnect\nresult:CONNECT 2400\n"
              "result:OK\ncommand:ATH\nhangup:local\nresult:OK\n"
              "command:ATDT" +
                  leaving.address() + "\ncall:" + leaving.address() +
                  "\nconnect\nresult:CONNECT 2400\nhangup:far end\nresult:NO CARRIER\n");
}

TEST(ModemCall, AProgramThatWaitsWithNoKeyLeftEndsTheRun) {
    // T opens the terminal screen, which then waits for a key.
    const auto r = tl5test::run_host({"--com-modem", "COM2"}, keys_to_com2() + " 'T'");
    EXPECT_EQ(r.status, 65) << r.describe();
    EXPECT_NE(r.err.find("the program waits for a key and the key script has run out"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.last_key_wait().contains("TelvoraLink/5 terminal")) << r.last_key_wait().dump();
    EXPECT_EQ(r.last_key_wait().question.value_or(""), "") << "a program's wait names no question";
}

TEST(ModemCall, AFailedWriteOfTheLineLogIsToldAfterTheSummary) {
    const auto r =
        tl5test::run_host({"--com-modem", "COM2", "--com-log", "/dev/full"}, keys_to_com2());
    EXPECT_EQ(r.status, 0) << r.describe();
    const std::size_t summary = r.err.find("tl5ins: status 0");
    const std::size_t told =
        r.err.find("tl5ins: the line log /dev/full is incomplete: No space left on device\n");
    ASSERT_NE(told, std::string::npos) << r.err;
    EXPECT_GT(told, summary);
}

TEST(ModemOption, ARefusalIsOneLineStatus64AndNothingMade) {
    tl5test::TcpPeer holder;
    const auto r = tl5test::run_host(
        {"--com-modem", "COM2,listen=" + std::to_string(holder.port()), "--com-log", "line.jsonl"});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("is in use"), std::string::npos) << r.err;
    EXPECT_FALSE(r.dir->exists("work/line.jsonl"));
    EXPECT_FALSE(r.dir->exists("work/drive-c"));
}

} // namespace
