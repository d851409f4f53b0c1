// The free part of the direct sink's buffer: asked for when a string is to
// be written and committed before anything else reaches the sink.
#pragma once

#include "engine/lzw_state.hpp"

#include <cstddef>
#include <cstdint>

namespace lzw_room {

struct Room {
    std::uint8_t* start = nullptr;
    std::uint8_t* next = nullptr;
    std::uint8_t* end = nullptr;
    bool asked = false;
};

inline void close_room(Room& room) {
    if (room.next != room.start)
        lzw_state::direct->commit(static_cast<std::size_t>(room.next - room.start));
    room = Room{};
}

// Asks the direct sink for its room, once until the room is closed.
inline void ask_room(Room& room) {
    if (!lzw_state::direct_now || room.asked) return;
    std::size_t size = 0;
    room.start = lzw_state::direct->room(size);
    room.next = room.start;
    room.end = room.start + size;
    room.asked = true;
}

// True when n bytes can be placed at room.next; otherwise everything placed
// so far is committed and the caller goes through the sink's put.
[[gnu::always_inline]] inline bool room_for(Room& room, std::size_t n) {
    if (!lzw_state::direct_now) return false;
    if (static_cast<std::size_t>(room.end - room.next) >= n) return true;
    if (!room.asked) {
        ask_room(room);
        if (static_cast<std::size_t>(room.end - room.next) >= n) return true;
    }
    close_room(room);
    return false;
}

} // namespace lzw_room
