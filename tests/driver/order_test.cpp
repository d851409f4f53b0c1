// The order of the dialogs: a destination on the source drive has its space
// checked only when the first destination disk is in the drive.
#include "support/host_run.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DialogOrder, FloppyTargetGoesStraightToTheModem) {
    // The first distribution disk itself lacks room for the DOS version, so
    // a space check here would end the run.
    auto r = tl5test::run_host({}, "Enter Enter 'a:\\tl5' Enter Esc");
    EXPECT_EQ(r.status, 255) << r.describe();
    EXPECT_EQ(r.out.find("Insufficient disk space"), std::string::npos) << r.out;
    EXPECT_TRUE(r.last_key_wait().contains("Select the modem")) << r.describe();
    EXPECT_TRUE(r.out.ends_with("\nThank you for using TelvoraLink/5\n\n")) << r.out;
}

} // namespace
