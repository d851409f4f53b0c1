// The FAT tools that we did not write, run as child processes: mkfs.fat to
// make images, mtools to fill and read them, fsck.fat to judge them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tl5test {

struct ExternalRun {
    int status = -1; // the tool's exit status; -1 when it could not run or died
    std::string out; // standard output and standard error together
};

// Runs argv[0] (found on PATH) with MTOOLS_SKIP_CHECK set, so that mtools
// accept any geometry; killed after a timeout.
ExternalRun run_external(const std::vector<std::string>& argv);

// mkfs.fat -C PATH KILOBYTES with extra options (e.g. {"-F", "16"}); throws
// when it fails.
void make_fat_image(const std::string& path, unsigned kilobytes,
                    const std::vector<std::string>& options = {});
// mformat -f KILOBYTES: a floppy of a classic format (160 ... 2880) with
// the standard layout of its size; throws when it fails.
void mformat_floppy(const std::string& path, unsigned kilobytes);
// mcopy -m -i IMG HOST ::DOS (times kept); throws when it fails.
void mcopy_to(const std::string& image, const std::string& host, const std::string& dos);
// mtype -i IMG ::DOS; throws when it fails.
std::string mtype(const std::string& image, const std::string& dos);
// mcopy -n -i IMG ::DOS HOST: the file's bytes as mcopy reads them, or
// nothing when it cannot (HOST is overwritten).
std::optional<std::string> mcopy_from(const std::string& image, const std::string& dos,
                                      const std::string& host);
// fsck.fat -n IMG.
ExternalRun fsck_check(const std::string& image);
// The lines of fsck_check's report that name damage, each with its line
// feed: all but lost clusters and FAT copies that differ (a write stopped
// between the two).
std::string fsck_damage(const ExternalRun& fsck, const std::string& image);

// The last-write date and time mdir lists for ::DOS, e.g. "1991-03-15   9:00";
// a text in brackets when there is none.
std::string mdir_stamp(const std::string& image, const std::string& dos);
// The three stamps of every entry as 7-Zip lists them (a reader of the
// format of its own, which shows creation and access dates), by path in
// upper case, e.g. "TL5/TL5.MDM"; throws when 7zz cannot read the image.
struct ListedStamps {
    std::string modified; // "1991-03-01 12:00:00"
    std::string created;  // "1991-03-01 12:00:00.00", empty when the entry has none
    std::string accessed; // "1991-03-01 00:00:00" (a date only), empty likewise
};
std::map<std::string, ListedStamps> listed_stamps(const std::string& image);

// The free bytes of mdir's "N NNN NNN bytes free"; -1 when missing.
long long mdir_free(const std::string& image);

} // namespace tl5test
