// The sample payload: an unpacked content for every catalogue entry whose
// sizes add up, per group, exactly to the built-in byte totals that the
// disk space check adds.
//
// Groups follow the entries' kinds: Core, DosProgram, Os2Program, Optional.
// So the batch file ("install.", installed only onto destination floppy
// disks) counts to the core bytes, and linktest.exe / linktest.ico (OS/2
// files copied only with the optional files) to the OS/2 bytes. Each total
// is then an upper bound of what a run installs, never short of it.
#pragma once

#include "engine/catalogue.hpp"

#include <cstdint>
#include <vector>

namespace tl5pack {

// Contents indexed like the built-in catalogue; "install." is the batch file.
std::vector<std::vector<std::uint8_t>> sample_payload();

// The total that the entries of this kind must add up to.
std::int32_t group_total(FileKind kind);

} // namespace tl5pack
