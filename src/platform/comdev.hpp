// The communications devices' side of a program's end.
#pragma once

namespace platform {

// Closes every COM device handle still open (the process end).
void close_all_devices();

} // namespace platform
