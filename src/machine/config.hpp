// Everything that describes one emulated PC before it starts. The host fills
// it from its options; tests fill it directly.
#pragma once

#include "machine/programs/in_process.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace machine {

// What holds the files of a fixed drive or of one disk, as the host found
// it: a host folder or a FAT image, with the settings given for it.
struct Medium {
    enum class Kind { Folder, Image };
    Kind kind = Kind::Folder;
    std::string path; // the host folder, or the image file
    bool readonly = false;
    // Copy-on-write: the medium at path is only read, and its changes go to
    // the overlay at this path (a folder beside a folder, a file of sectors
    // beside an image), or with snapshot to a private one that the end of
    // the run discards.
    std::string overlay;
    bool snapshot = false;
    // A folder's capacity: a disk format (368640 for 360K; 0: the host's own
    // space) or a fixed drive's size and free space. An image's boot sector
    // gives its own.
    std::uint64_t format_bytes = 0;
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> free;
};

struct DriveConfig {
    char letter = 'C';
    bool removable = false;
    Medium medium; // a fixed drive's
    // A removable drive's disks, and which one is in the drive (-1: none).
    std::vector<Medium> disks;
    int inserted = 0;
};

// A TCP peer or a local address to listen on.
struct TcpAddress {
    std::string host; // a name or a numeric address (IPv6 without brackets)
    std::uint16_t port = 0;
    bool operator==(const TcpAddress&) const = default;
};

// A COM port on a TCP line without a modem (a direct cable): a connection
// to a peer, or a local port that waits for one.
struct TcpLineConfig {
    bool listen = false;
    TcpAddress address;
};

// One number of a modem's phonebook: the number as it is dialled, without
// the blanks, dashes and parentheses that only make it readable.
struct PhonebookEntry {
    std::string number;
    TcpAddress address;
};

// The machine's own Hayes-compatible modem on a COM port, calling over TCP.
struct ModemConfig {
    std::vector<PhonebookEntry> phonebook;
    std::optional<TcpAddress> listen; // incoming calls on this local port
    bool telnet = false;              // calls speak the telnet protocol
};

// The largest free DOS block when nothing else is said, bytes.
constexpr std::uint32_t DEFAULT_FREE_DOS_MEMORY = 560000;

struct MachineConfig {
    bool os2 = false;        // protected mode (OS/2) rather than real mode (DOS)
    bool monochrome = false; // VioGetConfig reports a monochrome display
    std::vector<DriveConfig> drives;
    char start_drive = 'A';
    std::uint32_t free_dos_memory = DEFAULT_FREE_DOS_MEMORY; // largest free DOS block, bytes
    std::uint64_t memory_limit = 0;                          // far allocations in all; 0: unlimited
    bool virtual_clock = true;
    std::int64_t virtual_clock_start = 669027600; // 1991-03-15 09:00:00 UTC
    // Serial hardware.
    std::set<int> com_ports{1, 2}; // ports that exist (UART present / OS/2 device)
    std::set<int> busy_com_ports;  // OS/2: the device exists but is in use
    // Ports backed by a host serial device (port number to its path); they
    // exist whether or not they are also in com_ports.
    std::map<int, std::string> com_devices;
    // Ports on TCP lines and ports with a modem; they exist too.
    std::map<int, TcpLineConfig> com_lines;
    std::map<int, ModemConfig> com_modems;
    bool micro_channel = false; // PS/2 with a Micro Channel bus
    bool z404 = false;          // Zenith Z404 card at 270h
    // Installed programs: DOS file name (upper case, e.g. "TL5OS2.EXE") to host command.
    std::map<std::string, std::string> programs;
    // The web build's programs, by the name its host commands give them.
    std::map<std::string, ProgramMain> in_process_programs;
    // Fault injection for tests: platform calls by name (e.g. "DosQFileInfo")
    // that fail with a general error whatever their arguments.
    std::set<std::string> failing_calls;
};

} // namespace machine
