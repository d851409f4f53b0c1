// What the console shows once the stand-in has ended: under DOS the batch
// file types the modem notice that the installer left beside the settings
// file. The stand-in keeps room for it under its frame.
#pragma once

#include <string>

namespace standin {

// The file the batch file types after the stand-in, as the installer names it.
constexpr const char NOTICE_FILE[] = "tl5mdm.msg";

// The notice in folder (its name in any case, as DOS finds it), as far as a
// screen could show it; empty when there is none.
std::string notice_after(const std::string& folder);

// The rows the cursor moves down when text is typed from the first column of
// a console `cols` wide: a line feed each, and a wrap at the last column.
int rows_typed(const std::string& text, int cols);

} // namespace standin
