// The exit statuses of tl5ins, tl5pack and tl5prog. What goes wrong around
// the work itself takes the BSD sysexits values, the same in every program.
#pragma once

namespace cli {

constexpr int STATUS_OK = 0;
// A tool could not do its work; its message says why.
constexpr int STATUS_FAILED = 1;
// Unusable options or arguments (one line says what is wrong).
constexpr int STATUS_USAGE = 64;
// A headless run waits for a key after its key script has run out.
constexpr int STATUS_SCRIPT_ENDED = 65;
// The installer never started: no install.bat, or one that never runs it.
constexpr int STATUS_NO_INSTALLER = 66;
// An internal error of the program.
constexpr int STATUS_INTERNAL = 70;

} // namespace cli
