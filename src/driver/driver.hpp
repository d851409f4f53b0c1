// The installer's entry point: start-up, the dialogs, the engine, the hand-off.
#pragma once

// Returns the exit status (the hand-off's result); early ends go through
// abort_install and never return.
int installer_main();
