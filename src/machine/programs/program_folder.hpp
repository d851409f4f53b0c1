// A host working folder for a program whose current directory has none of
// its own (a directory of a FAT image): a private temporary folder holding
// copies of the directory's files, whose changes go back to the directory
// when the program has ended.
#pragma once

#include "machine/drives/drives.hpp"
#include "machine/host/private_folder.hpp"

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace machine {

// Removes the program folders of this user that no living run holds: what a
// killed host left (see PrivateFolder).
void remove_stale_program_folders();

class ProgramFolder {
  public:
    // Copies the plain files of the directory `dir` (as Drives::resolve gave
    // it) into a new private folder, in lower case with their dates. Read-only
    // files arrive read-only; subdirectories stay behind. Null with `error`
    // set when the folder cannot be made or a file cannot be read. Folders
    // left behind by a host that was killed go first.
    static std::unique_ptr<ProgramFolder> stage(Drives& drives, const Resolved& dir,
                                                FsResult& error);
    ~ProgramFolder(); // removes the folder and everything in it
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::string& path() const { return folder_->path(); }

    // Brings back to the directory what the program did in the folder: files
    // created or changed (with their modification time as the DOS date and
    // time), files re-stamped, files removed. Each file that cannot go back
    // gives one line (its DOS path and why); the rest still go.
    std::vector<std::string> write_back(Drives& drives);

  private:
    struct Staged {
        std::string content;
        std::time_t written = 0;
        bool readonly = false;
    };

    ProgramFolder(std::unique_ptr<PrivateFolder> folder, Resolved dir)
        : folder_(std::move(folder)), dir_(std::move(dir)) {}
    FsResult copy_in(Drives& drives, const std::string& dos_name);
    // The problem that kept a changed file from going back, or "".
    std::string put_back(Drives& drives, const std::string& dos_name, const std::string& content,
                         std::time_t written, const Staged* before);
    std::string dos_path(const std::string& dos_name) const;

    std::unique_ptr<PrivateFolder> folder_;
    Resolved dir_;
    std::map<std::string, Staged> staged_; // by DOS name (upper case)
};

} // namespace machine
