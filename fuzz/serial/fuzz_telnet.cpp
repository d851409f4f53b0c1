// The telnet layer against whatever a far end sends: its answers are never
// longer than the requests they answer, its data never more than what came,
// and what it sends for the terminal reads back as the same bytes at a far
// end that speaks the protocol. Input: what the far end sends, then (after
// the first 0x00 0x00 pair) what the terminal sends.
#include "machine/serial/telnet.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t split = all.find(std::string_view("\0\0", 2));
    const std::string_view from_far_end = all.substr(0, split);
    const std::string_view typed =
        split == std::string_view::npos ? std::string_view{} : all.substr(split + 2);

    machine::Telnet ours;
    std::string shown, replies;
    // In two pieces: a sequence cut between reads is taken whole.
    const std::size_t half = from_far_end.size() / 2;
    ours.receive(from_far_end.substr(0, half), shown, replies);
    ours.receive(from_far_end.substr(half), shown, replies);
    if (shown.size() > from_far_end.size() || replies.size() > from_far_end.size())
        __builtin_trap();

    // A far end as fresh as ours was: what we send, it reads as typed.
    machine::Telnet fresh_sender, far_end;
    std::string wire, read_back, far_replies;
    fresh_sender.send(typed, wire);
    far_end.receive(wire, read_back, far_replies);
    if (read_back != typed || !far_replies.empty()) __builtin_trap();
    return 0;
}
