#include "batch_file.hpp"

namespace tl5pack {

std::string install_batch_text() {
    static constexpr const char* LINES[] = {
        "echo off",
        "IF NOT EXIST install.bat GOTO err",
        "tl5ins",
        // The installer failed or was left: nothing to do after it.
        "IF ERRORLEVEL 1 GOTO END",
        "GOTO end",
        ":err",
        "cls",
        "echo Please log onto the drive that contains the TelvoraLink/5 Program",
        "echo Disk and then type INSTALL.",
        ":end",
    };
    std::string text;
    for (const char* line : LINES) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace tl5pack
