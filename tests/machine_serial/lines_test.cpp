// Serial lines as the machine and its programs meet them: the pseudo-
// terminal a program opens, the UART and COM device of a port on a line,
// direct TCP lines that carry bytes unchanged and are there while the peer is.
#include "machine/config.hpp"
#include "machine/serial/pty_join.hpp"
#include "machine/serial/serial.hpp"
#include "support/tcp_peer.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Checks serial lines from two sides at once: the port registers and devices SerialHardware shows
// the machine, and the bytes a program reads and writes on the path of its pseudo-terminal. The
// hardware tests call service_lines themselves, through exchange, eventually or the callback given
// to Program::read, so waiting and moving bytes share one thread. The far end is a TcpPeer or a
// socat process on loopback. Whether the path exists stands for whether the line is up.
constexpr std::uint16_t COM2_BASE = 0x2F8;
// Offset of the modem status register from the port's base. Its high four bits are CTS, DSR, RI
// and DCD (0x10, 0x20, 0x40, 0x80); the low four mark changes since the last read.
constexpr int MSR = 6;

// A program's end of a line: the path opened as a serial device is.
struct Program {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, where a
    // hang-up could signal the test itself.
    explicit Program(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~Program() {
        if (fd >= 0) ::close(fd);
    }
    void write(const std::string& s) const {
        // A failed ASSERT returns from this method only, which must therefore return void; the
        // calling test goes on.
        ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    // Reads until `want` bytes came, the line ends (0 or EIO) or ms passed.
    std::string read(std::size_t want, int ms, const std::function<void()>& meanwhile = {},
                     bool* ended = nullptr) const {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            if (meanwhile) meanwhile();
            pollfd p{fd, POLLIN, 0};
            // The short wait lets meanwhile and the deadline have their turn about every 5 ms. A
            // hang-up also wakes poll, so the read below gets to report it.
            if (::poll(&p, 1, 5) <= 0) continue;
            char buf[1024];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) {
                if (ended != nullptr) *ended = true;
                break;
            }
            // One read may bring more than was still wanted, so the result can be longer than
            // want; after a timeout it is shorter.
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    int fd;
};

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as there even when its target is
    // gone.
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(PtyJoin, JoinsAProgramToTheLineAndHangsUp) {
    tl5test::TempDir dir;
    machine::PtyJoin join(dir / "com2");
    Program program(join.path());
    ASSERT_GE(program.fd, 0);
    program.write("AT\r");
    std::string got;
    // At most 100 tries 2 ms apart, since a read may come before the program's bytes do.
    for (int i = 0; i < 100 && got.size() < 3; ++i) {
        join.read(got, 64);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, "AT\r") << "raw: no echo, no line editing";
    std::string reply = "\r\nOK\r\n";
    join.write(reply);
    // What was passed on is taken out of the string, so an empty one means nothing was left over.
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(program.read(6, 2000), "\r\nOK\r\n");

    // The rate a program sets is the line's; B0 is DTR dropped.
    termios t{};
    ASSERT_EQ(::tcgetattr(program.fd, &t), 0);
    EXPECT_EQ(join.rate(), 9600u);
    ::cfsetospeed(&t, B2400);
    ::tcsetattr(program.fd, TCSANOW, &t);
    EXPECT_EQ(join.rate(), 2400u);
    EXPECT_TRUE(join.dtr());
    ::cfsetospeed(&t, B0);
    ::tcsetattr(program.fd, TCSANOW, &t);
    EXPECT_FALSE(join.dtr());

    join.hang_up();
    bool ended = false;
    program.read(1, 2000, {}, &ended);
    EXPECT_TRUE(ended) << "the program sees the line hang up";
    EXPECT_FALSE(exists(join.path()));
    join.open();
    EXPECT_TRUE(exists(join.path()));
}

machine::MachineConfig with_line(int port, machine::TcpLineConfig line) {
    machine::MachineConfig cfg;
    // The line's own port is not listed here: its entry in com_lines has to be enough to give the
    // machine that port.
    cfg.com_ports = {1};
    cfg.com_lines[port] = std::move(line);
    return cfg;
}

// The program's end of COMn while the machine services the line.
std::string exchange(machine::SerialHardware& hw, const Program& program, const std::string& out,
                     std::size_t want) {
    // This write blocks before the first service_lines, so out must fit in the pseudo-terminal's
    // buffer.
    program.write(out);
    return program.read(want, 5000, [&] { hw.service_lines(); });
}

template <class Pred> bool eventually(machine::SerialHardware& hw, Pred done, int ms = 3000) {
    // A condition that already holds returns without servicing the lines. Only the 5 ms sleeps
    // count towards ms, so slow servicing makes the real wait longer.
    for (int waited = 0; !done(); waited += 5) {
        if (waited > ms) return false;
        hw.service_lines();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(DirectLine, CarriesEveryByteBothWaysWhileThePeerIsThere) {
    // Optional so that the test can destroy the peer midway. In the next test the peer only hangs
    // up and can be dialled again.
    std::optional<tl5test::TcpPeer> peer_there(std::in_place);
    tl5test::TcpPeer& peer = *peer_there;
    machine::SerialHardware hw(
        with_line(2, {.listen = false, .address = {"127.0.0.1", peer.port()}}));
    EXPECT_TRUE(hw.device_exists(2));
    // A UART's interrupt enable register has its high four bits at 0, while an empty port reads
    // 0xFF and would give 0xF0 here.
    EXPECT_EQ(hw.port_in(COM2_BASE + 1) & 0xF0, 0) << "the UART answers while the peer is there";
    EXPECT_EQ(hw.port_in(COM2_BASE + MSR) & 0xB0, 0xB0) << "CTS, DSR and DCD up";
    const std::string path = hw.device_paths().at(2);
    Program program(path);
    ASSERT_GE(program.fd, 0);
    std::string all;
    // Every byte value, so also those a terminal would act on or change, such as 0x03, 0x04, CR
    // and XON/XOFF.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(exchange(hw, program, all, all.size()), all) << "the peer's echo, unchanged";
    EXPECT_EQ(peer.received(), all);

    // The peer goes: the port goes with it, and the program sees it hang up.
    peer_there.reset();
    bool ended = false;
    program.read(
        1, 3000, [&] { hw.service_lines(); }, &ended);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(hw.port_in(COM2_BASE + MSR), 0xFF) << "no controller while the line is down";
}

TEST(DirectLine, DialsAgainWhenThePortIsLookedFor) {
    tl5test::TcpPeer peer;
    machine::SerialHardware hw(
        with_line(2, {.listen = false, .address = {"127.0.0.1", peer.port()}}));
    peer.hang_up();
    ASSERT_TRUE(eventually(hw, [&] { return !exists(hw.device_paths().at(2)); }));
    // The probe finds the peer there again.
    EXPECT_EQ(hw.port_in(COM2_BASE + 1) & 0xF0, 0);
    // Two calls in all: the one that was hung up and the one the probe made.
    EXPECT_TRUE(eventually(hw, [&] { return peer.callers() == 2; }));
    Program program(hw.device_paths().at(2));
    EXPECT_EQ(exchange(hw, program, "again", 5), "again");
}

// socat calling a loopback port: it sends what the test writes to its
// input, prints what it receives, and stays on the line while its input is
// open (the end of its input ends the call).
class SocatCaller {
  public:
    explicit SocatCaller(std::uint16_t port) {
        const std::string in = dir_ / "in";
        if (::mkfifo(in.c_str(), 0600) != 0) throw std::runtime_error("no fifo");
        // The background shell blocks on opening the fifo until the constructor opens the other
        // end, so system returns at once. The timeout ends a socat that is left behind.
        const std::string command = "timeout 20 socat - TCP:127.0.0.1:" + std::to_string(port) +
                                    " < " + in + " > " + (dir_ / "out") + " &";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("no socat");
        // Blocks until the shell has the fifo open for reading. O_CLOEXEC keeps programs started
        // later from holding this end open, which would keep the call up after the destructor.
        input_ = ::open(in.c_str(), O_WRONLY | O_CLOEXEC);
    }
    ~SocatCaller() { ::close(input_); }
    SocatCaller(const SocatCaller&) = delete;
    SocatCaller& operator=(const SocatCaller&) = delete;
    void send(const std::string& s) const {
        ASSERT_EQ(::write(input_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    std::string printed() const { return dir_.read("out"); }

  private:
    tl5test::TempDir dir_;
    int input_ = -1;
};

TEST(DirectLine, AListeningPortIsThereWhileACallerIs) {
    const std::uint16_t port = tl5test::unused_port();
    machine::SerialHardware hw(with_line(3, {.listen = true, .address = {"127.0.0.1", port}}));
    const std::string path = hw.device_paths().at(3);
    constexpr std::uint16_t COM3_BASE = 0x3E8;
    EXPECT_EQ(hw.port_in(COM3_BASE + 1), 0xFF) << "nobody has called";
    EXPECT_FALSE(exists(path));
    SocatCaller caller(port);
    // Sent before a program has opened the path, so these ten bytes must be kept until the
    // exchange below reads them.
    caller.send("from socat");
    ASSERT_TRUE(eventually(hw, [&] { return exists(path); }));
    EXPECT_EQ(hw.port_in(COM3_BASE + 1) & 0xF0, 0);
    Program program(path);
    EXPECT_EQ(exchange(hw, program, "to socat", 10), "from socat");
    // exchange stops once its ten bytes are in, perhaps before the program's own text has gone
    // out, so the line is serviced further.
    EXPECT_TRUE(eventually(hw, [&] { return caller.printed() == "to socat"; }));
}

TEST(ModemPort, IsThereWithItsStatusLinesAndAnswersThroughItsPty) {
    machine::MachineConfig cfg;
    cfg.com_ports = {1};
    cfg.com_modems[2] = {};
    machine::SerialHardware hw(cfg);
    EXPECT_TRUE(hw.device_exists(2));
    EXPECT_EQ(hw.port_in(COM2_BASE + 1) & 0xF0, 0);
    // 0x33 is CTS 0x10 and DSR 0x20 with their change bits 0x01 and 0x02; DCD stays down without a
    // call.
    EXPECT_EQ(hw.port_in(COM2_BASE + MSR), 0x33) << "CTS and DSR up and just changed";
    EXPECT_EQ(hw.port_in(COM2_BASE + MSR), 0x30) << "the deltas are read once";
    std::uint16_t handle = 0;
    ASSERT_TRUE(hw.open_device(2, 0x12, handle).ok());
    EXPECT_EQ(hw.bit_rate(2), 9600u);
    hw.close_device(handle);
    Program program(hw.device_paths().at(2));
    EXPECT_EQ(exchange(hw, program, "AT\r", 9), "AT\r\r\nOK\r\n");
}

TEST(ModemPort, AnswersACallFromSocatAfterTheS0Rings) {
    const std::uint16_t port = tl5test::unused_port();
    machine::MachineConfig cfg;
    cfg.com_ports = {};
    cfg.com_modems[2].listen = machine::TcpAddress{"127.0.0.1", port};
    machine::SerialHardware hw(cfg);
    Program program(hw.device_paths().at(2));
    // The line is still echoed, as E0 works only once the line is carried out: 9 characters of
    // echo and 6 of the answer make 15.
    EXPECT_EQ(exchange(hw, program, "ATE0S0=2\r", 15), "ATE0S0=2\r\r\nOK\r\n");
    SocatCaller caller(port);
    caller.send("caller here");
    const auto start = std::chrono::steady_clock::now();
    // Two rings of 8 characters, 16 for the CONNECT message and 11 from the caller make 43. The
    // caller's text was sent before the answer, yet must come after CONNECT.
    const std::string heard = program.read(43, 15000, [&] { hw.service_lines(); });
    EXPECT_EQ(heard, "\r\nRING\r\n\r\nRING\r\n\r\nCONNECT 9600\r\ncaller here");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(6))
        << "the second ring comes six seconds after the first";
    program.write("answered");
    EXPECT_TRUE(eventually(hw, [&] { return caller.printed() == "answered"; }));
}

} // namespace
