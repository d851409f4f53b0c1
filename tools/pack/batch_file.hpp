// The batch file on the first distribution disk (install.BAT and
// install.CMD). Its first three lines must match, byte for byte, the ones
// the installer writes when it rewrites the file under DOS: the command
// processor reads on at the offset it remembered, the start of line 4.
#pragma once

#include <string>

namespace tl5pack {

constexpr std::size_t BATCH_LINE4_OFFSET = 53;

std::string install_batch_text();

} // namespace tl5pack
