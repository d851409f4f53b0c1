// The install log: JSON Lines, one record per file changed, directory made,
// disk change and program started, as they happen, and the status at the
// end. Each file record holds what the file is after the change (bytes,
// SHA-256, DOS date and time), so that the installation can be checked
// against it later (`tl5pack verify`). A file created in this run has one
// record: when it changes again (a file continued on the next disk), the log
// is written anew with that record in its place. A change to a file that is
// there already is recorded before it is made ("begin") and confirmed after
// ("done"), so that a log cut short by a kill says which file it may be
// behind on.
#pragma once

#include "machine/records/activity_log.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace machine {

class InstallLog : public ActivityListener {
  public:
    // Truncates the file; throws std::runtime_error when it cannot be written.
    explicit InstallLog(const std::string& path);

    void disk_changed(const DiskChange& change) override;
    void change_begun(const ChangeBegun& change) override;
    void file_changed(const FileChange& change) override;
    void change_done(unsigned step) override;
    void dir_made(const DirMade& dir) override;
    void program_started(const ProgramStart& program) override;
    void finished(int status) override;
    // The errno of the first write that failed (a full disk), 0 when none:
    // what the file lacks the host says at the end.
    int write_error() const { return write_error_; }

  private:
    void write(const std::string& line);
    // Puts `line` in place of record `at`: a new file beside the log takes
    // every record and then the log's name, so that a host killed meanwhile
    // leaves the old log or the new one whole (and the new one, locked while
    // this run lives, for the next run to remove). False when the log is no
    // regular file (a pipe) or the new one cannot be made.
    bool rewrite(std::size_t at, const std::string& line);

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string real_path_; // the log's own file, through any links; empty: no regular file
    int write_error_ = 0;
    std::vector<std::string> lines_; // as written, without the newline
    // The record of each file, by DOS path and host path.
    std::map<std::pair<std::string, std::string>, std::size_t> file_lines_;
};

} // namespace machine
