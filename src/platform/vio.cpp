// Video services on the machine's text screen. Only the default handle 0
// exists; writes run on into the next row past column 79 and stop at the
// end of the screen, as the video services do.
#include "machine/machine.hpp"
#include "platform/os2.hpp"
#include "platform/process.hpp"

#include <algorithm>
#include <cstring>

using machine::Cell;
using machine::Screen;

namespace {

constexpr int CELLS = Screen::ROWS * Screen::COLS;

// Display types of the configuration record.
constexpr USHORT DISPLAY_MONOCHROME = 0;
constexpr USHORT DISPLAY_COLOUR_8513 = 4;
constexpr USHORT ADAPTER_VGA = 3;

USHORT check_position(USHORT row, USHORT col) {
    if (row >= Screen::ROWS) return ERROR_VIO_ROW;
    if (col >= Screen::COLS) return ERROR_VIO_COL;
    return NO_ERROR;
}

// Common entry checks of the write calls: the handle and the start cell.
USHORT check_write(const char* call, USHORT row, USHORT col, HVIO hvio) {
    if (platform::injected_failure(call)) return ERROR_GEN_FAILURE;
    if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
    return check_position(row, col);
}

// Number of cells from (row, col) to the end of the screen that a write of
// n cells covers.
int clipped(USHORT row, USHORT col, int n) {
    return std::min(n, CELLS - (row * Screen::COLS + col));
}

} // namespace

USHORT VioGetConfig(USHORT usConfigId, VIOCONFIGINFO* pviocin, HVIO hvio) {
    if (platform::injected_failure("VioGetConfig")) return ERROR_GEN_FAILURE;
    if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
    if (usConfigId > 2 || pviocin == nullptr) return ERROR_VIO_INVALID_PARMS;
    // The caller's cb says how much of the record it has room for; the
    // length field itself must fit.
    const USHORT room = pviocin->cb;
    if (room < sizeof pviocin->cb) return ERROR_VIO_INVALID_LENGTH;

    const machine::Machine& m = platform::current_machine();
    VIOCONFIGINFO info{};
    info.adapter = m.config.monochrome ? 0 : ADAPTER_VGA;
    info.display = m.config.monochrome ? DISPLAY_MONOCHROME : DISPLAY_COLOUR_8513;
    info.cbMemory = m.config.monochrome ? 4096 : 256 * 1024;
    info.Configuration = usConfigId;
    const USHORT filled = std::min<USHORT>(room, sizeof info);
    info.cb = filled;
    std::memcpy(pviocin, &info, filled);
    return NO_ERROR;
}

USHORT VioGetCurType(VIOCURSORINFO* pvioCursorInfo, HVIO hvio) {
    if (platform::injected_failure("VioGetCurType")) return ERROR_GEN_FAILURE;
    if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
    const machine::CursorType& t = platform::current_machine().screen.cursor_type;
    *pvioCursorInfo = VIOCURSORINFO{t.start, t.end, t.width, t.attr};
    return NO_ERROR;
}

USHORT VioSetCurType(const VIOCURSORINFO* pvioCursorInfo, HVIO hvio) {
    if (platform::injected_failure("VioSetCurType")) return ERROR_GEN_FAILURE;
    if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
    Screen& s = platform::current_machine().screen;
    const VIOCURSORINFO& c = *pvioCursorInfo;
    s.cursor_type = machine::CursorType{c.yStart, c.cEnd, c.cx, c.attr};
    // One cursor: the BIOS sees the same shape, hidden by bit 5 of the start line.
    const auto lines = static_cast<std::uint16_t>(((c.yStart & 0x1F) << 8) | (c.cEnd & 0x1F));
    s.bios_cursor_shape = static_cast<std::uint16_t>(lines | (c.attr == 0xFFFF ? 0x2000 : 0));
    s.touch();
    return NO_ERROR;
}

USHORT VioGetCurPos(USHORT* pusRow, USHORT* pusColumn, HVIO hvio) {
    if (platform::injected_failure("VioGetCurPos")) return ERROR_GEN_FAILURE;
    if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
    const Screen& s = platform::current_machine().screen;
    *pusRow = static_cast<USHORT>(s.cursor_row);
    *pusColumn = static_cast<USHORT>(s.cursor_col);
    return NO_ERROR;
}

USHORT VioSetCurPos(USHORT usRow, USHORT usColumn, HVIO hvio) {
    if (platform::injected_failure("VioSetCurPos")) return ERROR_GEN_FAILURE;
    if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
    if (const USHORT rc = check_position(usRow, usColumn); rc != NO_ERROR) return rc;
    Screen& s = platform::current_machine().screen;
    s.cursor_row = usRow;
    s.cursor_col = usColumn;
    s.touch();
    return NO_ERROR;
}

USHORT VioWrtCharStrAtt(const char* pch, USHORT cb, USHORT usRow, USHORT usColumn,
                        const BYTE* pbAttr, HVIO hvio) {
    if (const USHORT rc = check_write("VioWrtCharStrAtt", usRow, usColumn, hvio); rc != NO_ERROR)
        return rc;
    Screen& s = platform::current_machine().screen;
    const int start = usRow * Screen::COLS + usColumn;
    const int n = clipped(usRow, usColumn, cb);
    const BYTE attr = *pbAttr;
    s.put_run(start, n, [&](int i) { return Cell{static_cast<std::uint8_t>(pch[i]), attr}; });
    return NO_ERROR;
}

USHORT VioWrtNCell(const BYTE* pbCell, USHORT usTimes, USHORT usRow, USHORT usColumn, HVIO hvio) {
    if (const USHORT rc = check_write("VioWrtNCell", usRow, usColumn, hvio); rc != NO_ERROR)
        return rc;
    Screen& s = platform::current_machine().screen;
    const int start = usRow * Screen::COLS + usColumn;
    const int n = clipped(usRow, usColumn, usTimes);
    const Cell cell{pbCell[0], pbCell[1]};
    s.put_run(start, n, [&](int) { return cell; });
    return NO_ERROR;
}

USHORT VioWrtNAttr(const BYTE* pbAttr, USHORT usTimes, USHORT usRow, USHORT usColumn, HVIO hvio) {
    if (const USHORT rc = check_write("VioWrtNAttr", usRow, usColumn, hvio); rc != NO_ERROR)
        return rc;
    Screen& s = platform::current_machine().screen;
    const int start = usRow * Screen::COLS + usColumn;
    const int n = clipped(usRow, usColumn, usTimes);
    for (int i = 0; i < n; ++i) {
        const int row = (start + i) / Screen::COLS;
        const int col = (start + i) % Screen::COLS;
        s.put(row, col, Cell{s.at(row, col).ch, *pbAttr});
    }
    return NO_ERROR;
}
