// What happened on the machine that a person may want to know or check
// afterwards: the keys programs took, disk changes, files and directories
// that programs changed, programs started, and how the run ended. One
// record feeds the closing summary, the install log and the key recorder.
#pragma once

#include "machine/keyboard.hpp"
#include "machine/records/file_digest.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace machine {

// Where a change lands: a host file or folder, or the FAT image that holds
// it. On a medium read through an overlay it is the medium (its folder or
// image), and the overlay holds the change instead; a snapshot's overlay
// is gone at the end of the run.
struct Place {
    std::string path;
    bool image = false;  // path is a FAT image
    std::string overlay; // the overlay that holds the change
    bool snapshot = false;
};

struct DiskChange {
    char drive = 0;
    int disk = -1; // index into the drive's disks; -1: the drive is empty
    Place where;   // host folder or image of the disk; an empty path when none
};

enum class FileChangeKind { created, replaced, removed, restamped };
// "created", "replaced", "removed", "restamped".
const char* change_name(FileChangeKind kind);

struct FileChange {
    FileChangeKind kind = FileChangeKind::created;
    std::string dos; // canonical, e.g. "C:\TL5\TL5.MDM"
    Place where;     // the host file, or the image (or medium of the overlay) that holds it
    std::uint64_t bytes = 0;
    std::string sha256; // of the content after the change, lower-case hex; empty when removed
                        // or when digests are off
    std::uint16_t dos_date = 0, dos_time = 0; // the last-write stamp after the change
    std::uint64_t device = 0, node = 0;       // the host file it is in; 0 on an image
    // This record takes the place of the file's earlier one: a file made in
    // this run and changed again (one continued from disk to disk) is still
    // one file created, with what it holds now.
    bool supersedes = false;
};

struct DirMade {
    std::string dos;
    Place where; // the host folder, or the image (or medium of the overlay) that holds it
};

struct ProgramStart {
    std::string dos;               // the program file, e.g. "C:\TL5\TL5DOS.EXE"
    std::vector<std::string> args; // as the program gets them
    std::string dir;               // DOS directory it ran in
    int status = 0;                // its exit status
};

// A change to a file that is there already (written again, cut, re-stamped
// or removed), told before it is made: until its step is done the file may
// be anything between what it was and what it becomes.
struct ChangeBegun {
    unsigned step = 0; // from 1, one per change in the run
    std::string dos;
    Place where;
};

// What an open file did before it was closed.
struct FileTouch {
    bool created = false;   // did not exist before the open
    bool truncated = false; // existed and was cut to nothing
    bool written = false;   // took at least one byte
    bool stamped = false;   // its time stamps were set
    bool any() const { return created || truncated || written || stamped; }
};

class ActivityListener {
  public:
    virtual ~ActivityListener() = default;
    virtual void key_taken(const KeyStroke& /*key*/) {}
    virtual void disk_changed(const DiskChange& /*change*/) {}
    virtual void change_begun(const ChangeBegun& /*change*/) {}
    virtual void file_changed(const FileChange& /*change*/) {}
    // The change of that step is made (or failed), and its file record told.
    virtual void change_done(unsigned /*step*/) {}
    virtual void dir_made(const DirMade& /*dir*/) {}
    virtual void program_started(const ProgramStart& /*program*/) {}
    virtual void finished(int /*status*/) {}
};

class ActivityLog {
  public:
    // Listeners are not owned and must outlive the log's use.
    void add_listener(ActivityListener* l) { listeners_.push_back(l); }
    // SHA-256 of every changed file (off unless someone checks them later).
    void set_digests(bool on) { digests_ = on; }
    bool digests() const { return digests_; }

    void key_taken(const KeyStroke& key);
    void disk_changed(DiskChange change);
    // A file opened at dos (a host file, or on a medium that holds it) was
    // closed after `touch`, holding `now` (its sha256 given when digests are
    // on). A file this run created keeps one record, however often it is
    // changed again.
    void file_closed(const std::string& dos, const Place& where, FileTouch touch,
                     const FileFacts& now);
    void file_removed(const std::string& dos, const Place& where);
    // A change of the file at dos is about to be made: its step, for change_done.
    unsigned change_begun(const std::string& dos, const Place& where);
    void change_done(unsigned step);
    void dir_made(const std::string& dos, const Place& where);
    void program_started(ProgramStart program);
    // The host's status; the last event.
    void finished(int status);

    // One record per file and change, in the order they happened; a file
    // created in this run and changed again has its one record, where it
    // was created, holding what it holds now.
    const std::vector<FileChange>& files() const { return files_; }
    const std::vector<DirMade>& dirs() const { return dirs_; }
    const std::vector<DiskChange>& disks() const { return disks_; }
    const std::vector<ProgramStart>& programs() const { return programs_; }
    std::optional<int> status() const { return status_; }

  private:
    void file_changed(FileChange change);
    // The file's latest record in this run, or nullptr.
    FileChange* latest(const std::string& dos, const std::string& where);

    std::vector<ActivityListener*> listeners_;
    bool digests_ = false;
    unsigned steps_ = 0;
    std::vector<FileChange> files_;
    std::vector<DirMade> dirs_;
    std::vector<DiskChange> disks_;
    std::vector<ProgramStart> programs_;
    std::optional<int> status_;
};

} // namespace machine
