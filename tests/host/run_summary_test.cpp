// The closing lines for media lost under a run: each names its medium and
// counts the files lost with it, and the summary claims only the files
// still where the run put them.
#include "host/run_summary.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

using machine::LostMedium;
using machine::MediumPlace;

machine::Place at(const std::string& path, bool image) {
    machine::Place p;
    p.path = path;
    p.image = image;
    return p;
}

// The size comes from the caller, while the device and node come from the host's stat. When stat
// fails, as it does for an empty path, both keep the values FileFacts starts with.
machine::FileFacts facts_of(const std::string& host, std::uint64_t bytes) {
    machine::FileFacts f;
    f.bytes = bytes;
    struct stat st {};
    if (::stat(host.c_str(), &st) == 0) {
        f.device = st.st_dev;
        f.node = st.st_ino;
    }
    return f;
}

TEST(LostMedia, LinesCountTheLostFilesAndTheSummaryClaimsTheRest) {
    tl5test::TempDir dir;
    const std::string folder = dir.mkdir("drive-c");
    const std::string kept = dir.write("drive-c/TL5/KEPT.TXT", "kept");
    const std::string gone = dir.write("drive-c/TL5/GONE.TXT", "gone");
    machine::ActivityLog log;
    const machine::FileTouch made{.created = true};
    log.file_closed("C:\\TL5\\KEPT.TXT", at(kept, false), made, facts_of(kept, 4));
    // These facts must be taken before the rename below, so that the log holds the node of the
    // first GONE.TXT. Its replacement is also 4 bytes long, so size alone can't tell the two
    // apart.
    log.file_closed("C:\\TL5\\GONE.TXT", at(gone, false), made, facts_of(gone, 4));
    // A file inside an image has no host path of its own, so its place is the image and its facts
    // carry only a size.
    log.file_closed("D:\\A.TXT", at("/x/d.img", true), made, facts_of("", 10));
    log.file_closed("D:\\B.TXT", at("/x/d.img", true), made, facts_of("", 20));
    log.file_closed("E:\\C.TXT", at("/x/e.img", true), made, facts_of("", 30));
    // GONE.TXT is another file now, as in a folder put back from a copy.
    ASSERT_EQ(::rename(dir.write("drive-c/TL5/GONE.NEW", "copy").c_str(), gone.c_str()), 0);
    // The lines come back in this order, one per medium, including A:, to which nothing was
    // written.
    const std::vector<LostMedium> lost = {
        {{'C', -1}, folder, false, MediumPlace::replaced},
        {{'D', -1}, "/x/d.img", true, MediumPlace::removed},
        {{'E', -1}, "/x/e.img", true, MediumPlace::kept},
        {{'A', 0}, "/x/a.img", true, MediumPlace::replaced},
    };
    const std::vector<std::string> lines = host::lost_media_lines(log, lost);
    ASSERT_EQ(lines.size(), 4u);
    // Two files were closed on C:, but KEPT.TXT is still the same host file, so only GONE.TXT
    // counts.
    EXPECT_EQ(lines[0], "the folder " + folder +
                            " was replaced by another folder while the run used it: the file "
                            "written to it is lost");
    EXPECT_EQ(
        lines[1],
        "the image /x/d.img was removed while the run used it: 2 files written to it are lost");
    // An image still in place gets the weaker "may be lost", and its file stays in the summary
    // below.
    EXPECT_EQ(lines[2], "the image /x/e.img could not be flushed to the host's disk: the file "
                        "written to it may be lost");
    EXPECT_EQ(lines[3], "the image /x/a.img was replaced by another file while the run used it; "
                        "no file written to it is lost");
    const std::string summary = host::run_summary(log, 74, false, lost);
    // Of the five files logged, GONE.TXT and the two on D: drop out. The 30 bytes are those of
    // C.TXT on E:, not the 10 + 20 lost with D:.
    EXPECT_EQ(summary, "tl5ins: status 74: a disk in use was removed, replaced or not flushed\n"
                       "  1 file, 4 bytes written to C:\\TL5 (host folder " +
                           folder +
                           "/TL5)\n"
                           "  1 file, 30 bytes written to E:\\ (image /x/e.img)\n");
}

} // namespace
