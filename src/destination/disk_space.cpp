/*
 * Compares the bytes the chosen files need with the room on the destination drive, and ends the
 * installation if the drive cannot be queried or is too small. The version, optional-file and
 * destination answers must already be in settings. Both totals are kept there too, because
 * abort_install computes the shortfall from them.
 */
#include "destination/disk_space.hpp"

#include "driver/abort.hpp"
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"
#include "platform/os2.hpp"

#include <cstdint>

namespace {

std::uint32_t required_bytes() {
    auto bytes = static_cast<std::uint32_t>(catalogue_sizes.core_bytes);
    const auto dos = static_cast<std::uint32_t>(catalogue_sizes.dos_bytes);
    const auto os2 = static_cast<std::uint32_t>(catalogue_sizes.os2_bytes);
    switch (settings.versions) {
    case Both: bytes += dos + os2; break;
    case DosOnly: bytes += dos; break;
    case Os2Only: bytes += os2; break;
    }
    if (settings.copy_optional) bytes += static_cast<std::uint32_t>(catalogue_sizes.optional_bytes);
    return bytes;
}

} // namespace

void check_disk_space() {
    settings.bytes_required = required_bytes();

    char letter = settings.target_path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // Drive number 0 would ask about the current drive, not the one typed.
    const bool letter_ok = letter >= 'A' && letter <= 'Z';
    // Drives are numbered from 1, so 'C' gives 3.
    const auto drive = static_cast<USHORT>(letter - 'A' + 1);

    FSALLOCATE info{};
    if (!letter_ok ||
        DosQFSInfo(drive, 1, reinterpret_cast<BYTE*>(&info), sizeof info) != NO_ERROR) {
        // Must precede the abort, which prints this subject in its error line.
        set_error_subject("disk");
        abort_install(AbortReason::DEST_SPACE_QUERY);
    }
    // Bytes per sector times sectors per unit times free units: 512 * 4 * 1000 is 2,048,000.
    settings.bytes_free = info.cbSector * info.cSectorUnit * info.cUnitAvail;
    // Files about to be overwritten give their space back, so their sizes count as free.
    settings.bytes_free += settings.bytes_replaced;

    // An exact fit passes.
    if (settings.bytes_free < settings.bytes_required) {
        // Removes the directory only when it is empty, such as one just created.
        DosRmDir(settings.target_path, 0);
        abort_install(AbortReason::DEST_TOO_SMALL);
    }
}
