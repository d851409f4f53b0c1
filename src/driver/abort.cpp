/*
 * Ends the program early with a closing line picked by the reason code. The cursor shape is
 * restored because dialogs may have hidden it.
 */
#include "driver/abort.hpp"

#include "console/screen.hpp"
#include "driver/settings.hpp"
#include "platform/os2.hpp"
#include "platform/rtl_misc.hpp"

void abort_install(std::int16_t code) {
    clear_screen();
    VioSetCurType(&cursor_shapes.normal, 0);
    VioSetCurPos(2, 1, 0);
    // Codes 0 to 7 get the thank-you line; 118, for instance, falls through to the error line.
    if (code >= AbortReason::USER_STOP && code < AbortReason::USER_STOPS_BELOW) {
        rt_printf("\nThank you for using TelvoraLink/5\n\n");
    } else if (code == AbortReason::DEST_TOO_SMALL) {
        // Needing 500,000 bytes with 420,000 free reports 80,000.
        const auto shortfall =
            static_cast<std::int32_t>(settings.bytes_required - settings.bytes_free);
        rt_printf("Insufficient disk space.  Approximately %ld bytes short\n",
                  static_cast<long>(shortfall));
    } else {
        rt_printf("Error %d:%s:TelvoraLink/5 installation aborted\n", code, settings.error_subject);
    }
    rt_exit(ABORT_STATUS);
}
