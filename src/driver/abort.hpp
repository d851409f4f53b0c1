// The one early end of the installer, and the reason codes it is given.
#pragma once

#include <cstdint>

// Codes below USER_STOPS_BELOW: the user stopped; DEST_TOO_SMALL: too little
// space; every other code is an error naming settings.error_subject.
namespace AbortReason {
constexpr std::int16_t USER_STOP = 0;   // Esc, "No" to go on, a key after a notice
constexpr std::int16_t QUIT_CHOSEN = 7; // "Quit installation" on the invalid port screen
constexpr std::int16_t USER_STOPS_BELOW = 8;
constexpr std::int16_t START_UP = 10; // machine mode, memory, or the source drive
constexpr std::int16_t SOURCE_OPEN = 102;
constexpr std::int16_t SOURCE_REOPEN = 103; // a partly read file, to go on reading it
constexpr std::int16_t SOURCE_SEEK = 104;
constexpr std::int16_t SOURCE_READ = 105;
constexpr std::int16_t DEST_CREATE = 106;
constexpr std::int16_t DECODER_START = 107;
constexpr std::int16_t DEST_APPEND = 108; // a partly written file, to go on writing it
constexpr std::int16_t DEST_STAMP = 109;
constexpr std::int16_t DEST_DECOMPRESS = 110; // added: a damaged code stream
constexpr std::int16_t DEST_WRITE = 111;      // added: writing, flushing or closing failed
constexpr std::int16_t SETTINGS_FILE = 112;
constexpr std::int16_t SELECT_DISK = 113;
constexpr std::int16_t CHANGE_DIR = 114;
constexpr std::int16_t MODEM_NOTICE = 115;
constexpr std::int16_t BATCH_FILE = 116; // added: install.bat cannot be written
constexpr std::int16_t DEST_SPACE_QUERY = 118;
constexpr std::int16_t DEST_TOO_SMALL = 119;
constexpr std::int16_t MODEM_FILE_OPEN = 121;
constexpr std::int16_t MODEM_FILE_INFO = 122;
} // namespace AbortReason

// The program's status when it stops short, whatever the reason.
constexpr int ABORT_STATUS = 255;

// Restores the screen, prints the closing line for the reason code and ends
// the program with ABORT_STATUS.
[[noreturn]] void abort_install(std::int16_t code);
