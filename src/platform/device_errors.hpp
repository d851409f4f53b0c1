// Error numbers of the video, keyboard and device services beyond the
// common ones in os2.hpp.
#pragma once

#include "platform/os2.hpp"

namespace platform {

inline constexpr USHORT ERROR_GEN_FAILURE = 31;
inline constexpr USHORT ERROR_VIO_ROW = 358;
inline constexpr USHORT ERROR_VIO_COL = 359;
inline constexpr USHORT ERROR_KBD_INVALID_IOWAIT = 375;
inline constexpr USHORT ERROR_KBD_INVALID_LENGTH = 376;
inline constexpr USHORT ERROR_INVALID_FREQUENCY = 395;
inline constexpr USHORT ERROR_VIO_INVALID_PARMS = 421;
inline constexpr USHORT ERROR_VIO_INVALID_HANDLE = 436;
inline constexpr USHORT ERROR_VIO_INVALID_LENGTH = 438;
inline constexpr USHORT ERROR_KBD_INVALID_HANDLE = 439;

} // namespace platform
