/*
 * Passes what happens in a run on to the registered listeners and keeps most of it for reading
 * afterwards. Listeners are called synchronously, in the order they were added, and before the
 * record is stored, so a listener that reads the log during its call does not find the new record
 * yet. File changes meet in file_changed, which either appends a record or overwrites an earlier
 * one. Keys and change steps are only passed on.
 */
#include "machine/records/activity_log.hpp"

namespace machine {

const char* change_name(FileChangeKind kind) {
    switch (kind) {
    case FileChangeKind::created: return "created";
    case FileChangeKind::replaced: return "replaced";
    case FileChangeKind::removed: return "removed";
    case FileChangeKind::restamped: return "restamped";
    }
    return "?";
}

void ActivityLog::key_taken(const KeyStroke& key) {
    for (ActivityListener* l : listeners_) l->key_taken(key);
}

void ActivityLog::disk_changed(DiskChange change) {
    for (ActivityListener* l : listeners_) l->disk_changed(change);
    disks_.push_back(std::move(change));
}

// A file that existed and was only stamped keeps its content; a file that
// took bytes or was cut to nothing was replaced. Either way a file that did
// not exist before this run was created: its earlier record gives way.
void ActivityLog::file_closed(const std::string& dos, const Place& where, FileTouch touch,
                              const FileFacts& now) {
    // A file opened and closed without a change leaves no record.
    if (!touch.any()) return;
    FileChange c;
    c.kind = touch.created                      ? FileChangeKind::created
             : touch.truncated || touch.written ? FileChangeKind::replaced
                                                : FileChangeKind::restamped;
    FileChange* earlier = latest(dos, where.path);
    // Example: a file created with 100 bytes is reopened and extended to 150. The touch alone says
    // replaced, but the latest record says created, so the new one stays created and takes its
    // place with 150 bytes. After a removal the latest record is removed, so a file made again
    // gets a record of its own.
    if (earlier != nullptr && earlier->kind == FileChangeKind::created) {
        c.kind = FileChangeKind::created;
        c.supersedes = true;
    }
    c.dos = dos;
    c.where = where;
    c.bytes = now.bytes;
    c.sha256 = now.sha256;
    c.dos_date = now.dos_date;
    c.dos_time = now.dos_time;
    c.device = now.device;
    c.node = now.node;
    file_changed(std::move(c));
}

void ActivityLog::file_removed(const std::string& dos, const Place& where) {
    FileChange c;
    c.kind = FileChangeKind::removed;
    c.dos = dos;
    c.where = where;
    file_changed(std::move(c));
}

unsigned ActivityLog::change_begun(const std::string& dos, const Place& where) {
    // Incremented before use, so the first step is 1.
    const ChangeBegun c{++steps_, dos, where};
    for (ActivityListener* l : listeners_) l->change_begun(c);
    return c.step;
}

void ActivityLog::change_done(unsigned step) {
    for (ActivityListener* l : listeners_) l->change_done(step);
}

void ActivityLog::file_changed(FileChange change) {
    for (ActivityListener* l : listeners_) l->file_changed(change);
    // file_closed sets supersedes only after latest() found a record for the same pair, so the
    // pointer is not null here.
    if (change.supersedes)
        *latest(change.dos, change.where.path) = std::move(change); // where it was first told
    else
        files_.push_back(std::move(change));
}

FileChange* ActivityLog::latest(const std::string& dos, const std::string& where) {
    // Searched from the end, because one file can have several records and the newest decides.
    for (auto it = files_.rbegin(); it != files_.rend(); ++it)
        if (it->dos == dos && it->where.path == where) return &*it;
    return nullptr;
}

void ActivityLog::dir_made(const std::string& dos, const Place& where) {
    DirMade d{dos, where};
    for (ActivityListener* l : listeners_) l->dir_made(d);
    dirs_.push_back(std::move(d));
}

void ActivityLog::program_started(ProgramStart program) {
    for (ActivityListener* l : listeners_) l->program_started(program);
    programs_.push_back(std::move(program));
}

void ActivityLog::finished(int status) {
    // The first status stands, even when it is 0: the test is whether one is set.
    if (status_) return;
    status_ = status;
    for (ActivityListener* l : listeners_) l->finished(status);
}

} // namespace machine
