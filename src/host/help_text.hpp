// What tl5ins --help says after the options: the keys of the host, the exit
// statuses, an example, and where the full description is.
#pragma once

namespace host {

extern const char* const HELP_FOOTER;

} // namespace host
