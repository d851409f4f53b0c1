// Start-up: the probes, the splash screen and the long-lived memory.
#pragma once

#include <cstdint>

void start_up();
// Start-up step 3: the cursor as found (and, in real mode, the BIOS cursor
// shape) becomes the normal shape, and the cursor is hidden.
void capture_cursor_shapes();
// The splash screen of start-up: the name and a wait of about five seconds.
void show_splash();
// Bytes the buffer pool may take: 10 chunks under OS/2, the largest free DOS
// block less 20,000 bytes under DOS (0 when the block is smaller than that).
std::uint32_t pool_memory_limit();
