// The modem's calls over TCP: dialling the phonebook or HOST:PORT, the
// data of a call, the escape, hanging up either way, calls that do not get
// through, incoming calls, DTR and the telnet protocol.
#include "modem_driver.hpp"
#include "support/tcp_peer.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using tl5test::ModemDriver;
using tl5test::PeerManner;
using tl5test::TcpPeer;

// Runs a modem through ModemDriver, with no UART or pseudo-terminal between: type gives it
// characters, until and pump let it work, and what it says gathers in said until take empties it.
// Outgoing calls go to a TcpPeer, by phonebook or by address; incoming ones come from a Caller
// through the listening socket that answering hands to the modem. The log keeps the line's events
// for comparison. Times are real, so tests shorten waits with S7 and S12 ahead of the D, which
// takes the rest of its line.
machine::ModemConfig book_with(const std::string& number, const TcpPeer& peer) {
    machine::ModemConfig c;
    c.phonebook.push_back({number, {"127.0.0.1", peer.port()}});
    return c;
}

// Sleeps without running the modem, unlike pump.
void quiet(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(ModemCall, DialsThePhonebookCarriesDataEscapesAndHangsUp) {
    TcpPeer peer({.banner = "Welcome\r\n"});
    // The book holds bare digits, while the test dials the number with brackets, a space and a
    // hyphen: they must not matter to the lookup.
    ModemDriver d(book_with("5551234567", peer));
    d.type("ATE0S12=5DT (555) 123-4567\r");
    ASSERT_TRUE(d.until("CONNECT 9600\r\n")) << d.said;
    ASSERT_TRUE(d.until("Welcome\r\n")) << d.said;
    EXPECT_TRUE(d.modem.lines(machine::LineClock::now()).dcd);
    d.type("hello");
    EXPECT_TRUE(peer.wait_for("hello"));
    EXPECT_TRUE(d.until("Welcome\r\nhello")) << "the far end's echo";
    quiet(150); // S12=5: a tenth of a second of quiet each side of +++
    d.take();
    d.type("+++");
    ASSERT_TRUE(d.until("\r\nOK\r\n")) << d.said;
    // Only the quiet after +++ shows that it was an escape, and by then the characters have been
    // sent.
    EXPECT_TRUE(peer.wait_for("hello+++")) << "the escape characters still go out";
    d.type("ATH\r");
    // The first OK is the escape's, still in said. With ATH's OK right behind it, no NO CARRIER is
    // reported for a hang-up of one's own.
    EXPECT_TRUE(d.until("OK\r\n\r\nOK\r\n")) << d.said;
    EXPECT_TRUE(peer.wait_for_hang_up());
    EXPECT_FALSE(d.modem.lines(machine::LineClock::now()).dcd);
    EXPECT_EQ(d.log.summary(), "command:ATE0S12=5DT (555) 123-4567 | call:5551234567 | connect | "
                               "result:CONNECT 9600 | result:OK | command:ATH | hangup:local | "
                               "result:OK");
    // Counted from 0 in the summary above, the local hang-up is event 6.
    const machine::LineEvent& hangup = d.log.events[6];
    EXPECT_EQ(hangup.peer, peer.address());
    EXPECT_EQ(hangup.sent, 8u);      // hello+++
    EXPECT_EQ(hangup.received, 17u); // the banner and the echo of hello+++
}

TEST(ModemCall, ReportsTheFarEndHangingUp) {
    TcpPeer peer({.banner = "bye", .hang_up_at_once = true});
    ModemDriver d;
    d.type("ATE0\rATD" + peer.address() + "\r");
    ASSERT_TRUE(d.until("\r\nNO CARRIER\r\n")) << d.said;
    // What the far end sent before it hung up must still be shown, ahead of NO CARRIER.
    EXPECT_NE(d.said.find("CONNECT 9600\r\nbye"), std::string::npos) << d.said;
    EXPECT_FALSE(d.modem.lines(machine::LineClock::now()).dcd);
    EXPECT_NE(d.log.summary().find("hangup:far end | result:NO CARRIER"), std::string::npos);
}

// A listening socket whose queue is full: calls to it get no answer.
struct DeafPeer {
    DeafPeer() {
        listener = machine::OwnedFd(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 at the bind, so the system picks a free one, which getsockname then
        // reports.
        socklen_t len = sizeof a;
        ::bind(listener.get(), reinterpret_cast<sockaddr*>(&a), len);
        ::listen(listener.get(), 0);
        ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Nothing accepts these calls, so they stay in the queue. Even a backlog of 0 may let a
        // connection in, hence several to fill it.
        for (auto& fd : fill) {
            // Non-blocking, since a connect that finds the queue full would otherwise hang the
            // test.
            fd = machine::OwnedFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            ::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), len);
        }
        quiet(50);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    machine::OwnedFd listener;
    machine::OwnedFd fill[4];
    std::uint16_t port = 0;
};

TEST(ModemCall, CallsThatDoNotGetThrough) {
    ModemDriver d;
    d.type("ATE0\r");
    d.take();
    // Nobody listens on this port, so the call is refused at once, which the modem reports as
    // BUSY.
    d.type("ATDT127.0.0.1:" + std::to_string(tl5test::unused_port()) + "\r");
    EXPECT_TRUE(d.until("\r\nBUSY\r\n", 2000)) << "refused: " << d.said;
    d.take();
    d.type("ATDL\r");
    EXPECT_TRUE(d.until("\r\nBUSY\r\n", 2000)) << "dialled again: " << d.said;

    DeafPeer deaf;
    d.take();
    const auto start = machine::LineClock::now();
    // S7 limits the wait for an answer, here to one second. The setting stays for the next dial
    // too.
    d.type("ATS7=1D" + deaf.address() + "\r");
    EXPECT_TRUE(d.until("\r\nNO ANSWER\r\n", 5000)) << d.said;
    EXPECT_GE(machine::LineClock::now() - start, std::chrono::milliseconds(1000)) << "S7 seconds";

    d.take();
    d.type("ATD" + deaf.address() + "\r");
    // 20 ms is well inside S7's second, so the dial is still under way when the key comes.
    d.pump(20);
    d.type("x"); // a key calls the dial off
    EXPECT_EQ(d.take(), "\r\nNO CARRIER\r\n");
}

TEST(ModemCall, LooksNamesUpAndTriesEachAddress) {
    // localhost may be ::1 first, where the peer does not listen: the next
    // address gets through.
    TcpPeer peer({.banner = "hi"});
    ModemDriver d;
    d.type("ATE0S7=5D localhost:" + std::to_string(peer.port()) + "\r");
    EXPECT_TRUE(d.until("CONNECT 9600\r\nhi")) << d.said;
    // A name that cannot be found: no answer, within S7 whatever the lookup does.
    ModemDriver nowhere;
    const auto start = machine::LineClock::now();
    // The top-level name .invalid is reserved and never resolves. Only an upper limit is checked:
    // S7's two seconds and one to spare.
    nowhere.type("ATE0S7=2Dno-such-host.invalid:23\r");
    EXPECT_TRUE(nowhere.until("\r\nNO ANSWER\r\n", 4000)) << nowhere.said;
    EXPECT_LE(machine::LineClock::now() - start, std::chrono::milliseconds(3000));
}

TEST(ModemCall, SemicolonStaysInCommandModeUntilATO) {
    TcpPeer peer({.banner = "hi"});
    ModemDriver d;
    d.type("ATE0\rATD" + peer.address() + ";\r");
    // One OK is for ATE0 and the other for the dial; as they are adjacent, no CONNECT was said
    // between them.
    ASSERT_TRUE(d.until("OK\r\n\r\nOK\r\n")) << d.said;
    EXPECT_TRUE(d.modem.lines(machine::LineClock::now()).dcd) << "the call is up";
    // Gives the banner time to arrive, so that its absence from said means it was held back and
    // not merely late.
    d.pump(50);
    EXPECT_EQ(d.said.find("hi"), std::string::npos) << "the far end waits in command mode";
    d.type("ATO\r");
    EXPECT_TRUE(d.until("CONNECT 9600\r\nhi")) << d.said;
    d.type("ATDT1\r");
    EXPECT_TRUE(peer.wait_for("ATDT1\r")) << "online, commands are data";
}

TEST(ModemCall, TelnetCallsAnswerOptionsAndDoubleIac) {
    // IAC WILL ECHO, then hi, a doubled 0xFF that stands for one, and CR NUL before an x. The
    // length of 10 is given because a plain C string would end at the NUL.
    TcpPeer peer({.banner = std::string("\xFF\xFB\x01"
                                        "hi\xFF\xFF"
                                        "\r\0x",
                                        10),
                  .echo = false});
    machine::ModemConfig c = book_with("1", peer);
    c.telnet = true;
    ModemDriver d(c);
    d.type("ATE0DT1\r");
    // The option is gone, the doubled 0xFF is single and the NUL after CR is dropped.
    ASSERT_TRUE(d.until("hi\xFF\rx")) << d.said;
    EXPECT_TRUE(peer.wait_for("\xFF\xFD\x01")) << "DO ECHO";
    d.type("\xFF\r");
    // Seven bytes: the three of DO ECHO, then the typed 0xFF doubled and CR followed by NUL.
    EXPECT_TRUE(peer.wait_for(std::string("\xFF\xFD\x01\xFF\xFF\r\0", 7)));
}

struct Caller {
    explicit Caller(std::uint16_t port) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        // The system completes the connection once the listener has it queued, so this returns
        // before the modem has run, although both share a thread.
        connected = ::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    std::string read(int ms = 2000) {
        // Splits the milliseconds into seconds and microseconds: 1500 gives 1 and 500000.
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[256];
        const ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
        // A timeout, an error and the end of the call all give an empty string.
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string{};
    }
    bool closed(int ms = 2000) {
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char c;
        // True only for an orderly end. Data still waiting gives false and loses a byte; so does a
        // timeout, without the loss.
        return ::recv(fd.get(), &c, 1, 0) == 0;
    }
    machine::OwnedFd fd;
    bool connected = false;
};

ModemDriver answering(std::uint16_t& port) {
    port = tl5test::unused_port();
    machine::ModemConfig c;
    c.listen = machine::TcpAddress{"127.0.0.1", port};
    std::string why;
    machine::OwnedFd listener = machine::listen_socket(*c.listen, why);
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(listener) << why;
    return ModemDriver(c, std::move(listener));
}

TEST(ModemIncoming, RingsAndAnswersAfterS0Rings) {
    std::uint16_t port = 0;
    ModemDriver d = answering(port);
    d.type("ATE0S0=1\r");
    Caller caller(port);
    ASSERT_TRUE(caller.connected);
    ASSERT_TRUE(d.until("\r\nRING\r\n\r\nCONNECT 9600\r\n")) << d.said;
    d.type("from the modem");
    EXPECT_EQ(caller.read(), "from the modem");
    ::send(caller.fd.get(), "from the caller", 15, 0);
    EXPECT_TRUE(d.until("from the caller"));

    Caller second(port);
    // The second call is only queued until the modem runs and turns it away.
    d.pump(20);
    EXPECT_TRUE(second.closed()) << "a second caller finds the line busy";
    caller.fd.reset();
    EXPECT_TRUE(d.until("NO CARRIER"));
    EXPECT_NE(
        d.log.summary().find("ring | result:RING | connect | result:CONNECT 9600 | ring:busy"),
        std::string::npos)
        << d.log.summary();
}

TEST(ModemIncoming, ATAAnswersARingingCallAndRiFollowsTheRing) {
    std::uint16_t port = 0;
    ModemDriver d = answering(port);
    d.type("ATE0\r");
    d.take();
    Caller caller(port);
    ASSERT_TRUE(d.until("\r\nRING\r\n"));
    EXPECT_TRUE(d.modem.lines(machine::LineClock::now()).ri);
    // lines takes the time to answer for, so the pause between rings is checked without waiting
    // three seconds.
    EXPECT_FALSE(d.modem.lines(machine::LineClock::now() + std::chrono::seconds(3)).ri);
    EXPECT_EQ(d.modem.settings().s[machine::S_RING_COUNT], 1);
    d.type("ATA\r");
    EXPECT_TRUE(d.until("\r\nCONNECT 9600\r\n"));
    EXPECT_FALSE(d.modem.lines(machine::LineClock::now()).ri);
}

TEST(ModemIncoming, ACallerWhoHangsUpStopsTheRinging) {
    std::uint16_t port = 0;
    ModemDriver d = answering(port);
    {
        // The block's end destroys the caller and so closes its socket while the modem is still
        // ringing.
        Caller caller(port);
        ASSERT_TRUE(d.until("RING"));
    }
    d.pump(20);
    EXPECT_NE(d.log.summary().find("hangup:caller"), std::string::npos) << d.log.summary();
    d.type("ATA\r");
    d.take();
    // The count that the ring had raised is back at 0, and ATA with no caller left does not change
    // that.
    EXPECT_EQ(d.modem.settings().s[machine::S_RING_COUNT], 0);
}

TEST(ModemDtr, DroppingDtrHangsUpPerAmpersandD) {
    TcpPeer peer;
    struct Row {
        const char* setting;
        const char* said;
        bool still_up;
    } rows[] = {
        {"&D2", "\r\nNO CARRIER\r\n", false},
        {"&D3", "\r\nNO CARRIER\r\n", false},
        {"&D1", "\r\nOK\r\n", true},
        {"&D0", "", true},
    };
    for (const Row& row : rows) {
        ModemDriver d;
        d.type(std::string("ATE0") + row.setting + "D" + peer.address() + "\r");
        ASSERT_TRUE(d.until("CONNECT")) << row.setting;
        d.take();
        // Drops DTR and leaves the rate as it was.
        d.modem.set_terminal(false, 9600);
        d.pump(0);
        // &D1 only returns to command mode, hence OK with the call still up; &D0 ignores DTR and
        // says nothing.
        EXPECT_EQ(d.take(), row.said) << row.setting;
        EXPECT_EQ(d.modem.lines(machine::LineClock::now()).dcd, row.still_up) << row.setting;
        // Waits for the peer only in rows where the call should have ended.
        EXPECT_TRUE(row.still_up || peer.wait_for_hang_up()) << row.setting;
    }
}

} // namespace
