/*
 * Builds the drive table from a configuration and answers from it which disk is in, which drive is
 * current and where a path's changes go. A VolumeId ties this together: its letter finds the
 * drive, and its disk number the entry in volumes, which runs parallel to cfg.disks on a removable
 * drive and has a single entry on a fixed one. The constructor sets up that pairing and later
 * lookups index by it. insert() remembers disks that failed to sync, and finish_media() reports
 * them at the end of a run.
 */
#include "machine/drives/drives.hpp"

#include "machine/drives/letter_case.hpp"

#include <algorithm>

namespace machine {

namespace {

bool valid_letter(char c) {
    return c >= 'A' && c <= 'Z';
}

// Moves the volume out of the map, leaving an empty pointer under its key; an id that was not
// opened gives nullptr.
std::shared_ptr<Volume> take(Media& media, VolumeId id) {
    const auto it = media.find(id);
    return it == media.end() ? nullptr : std::move(it->second);
}

// Where the changes to a medium go, as the records name them.
Place medium_place(const Medium& m) {
    return {m.path, m.kind == Medium::Kind::Image, m.overlay, m.snapshot};
}

} // namespace

Drives::Drives(const MachineConfig& cfg, Media media) {
    for (DriveConfig dc : cfg.drives) {
        dc.letter = upper(dc.letter);
        // find() searches the drives added so far, so when two entries share a letter the first
        // one wins.
        if (!valid_letter(dc.letter) || find(dc.letter) != nullptr) continue;
        if (!dc.removable) dc.disks.clear();
        // Clearing the disks of a fixed drive first means its index always ends up as -1 here.
        if (dc.inserted < 0 || dc.inserted >= static_cast<int>(dc.disks.size())) dc.inserted = -1;
        Drive d{dc, {}, {}};
        // A volume that is missing is still pushed, as nullptr: skipping it would shift the later
        // disks away from their indexes in cfg.disks.
        if (dc.removable)
            for (std::size_t i = 0; i < dc.disks.size(); ++i)
                d.volumes.push_back(take(media, VolumeId{dc.letter, static_cast<int>(i)}));
        else
            d.volumes.push_back(take(media, VolumeId{dc.letter, -1}));
        drives_.push_back(std::move(d));
    }
    const char start = upper(cfg.start_drive);
    if (find(start) != nullptr) {
        current_ = start;
    } else {
        // Zero marks "none chosen yet". The fallback is the first removable drive, then the first
        // drive of any kind, then 'A' when there are no drives.
        current_ = 0;
        for (const Drive& d : drives_)
            if (d.cfg.removable) {
                current_ = d.cfg.letter;
                break;
            }
        if (current_ == 0) current_ = drives_.empty() ? 'A' : drives_.front().cfg.letter;
    }
}

// The pointer refers into drives_, which grows only in the constructor, so it stays good for the
// life of the object.
const Drives::Drive* Drives::find(char letter) const {
    letter = upper(letter);
    for (const Drive& d : drives_)
        if (d.cfg.letter == letter) return &d;
    return nullptr;
}

Drives::Drive* Drives::find(char letter) {
    return const_cast<Drive*>(static_cast<const Drives*>(this)->find(letter));
}

std::vector<char> Drives::letters() const {
    std::vector<char> out;
    for (const Drive& d : drives_) out.push_back(d.cfg.letter);
    return out;
}

bool Drives::exists(char letter) const {
    return find(letter) != nullptr;
}

bool Drives::is_removable(char letter) const {
    const Drive* d = find(letter);
    return d != nullptr && d->cfg.removable;
}

int Drives::disk_count(char letter) const {
    const Drive* d = find(letter);
    return d == nullptr ? 0 : static_cast<int>(d->cfg.disks.size());
}

int Drives::inserted(char letter) const {
    const Drive* d = find(letter);
    return (d == nullptr || !d->cfg.removable) ? -1 : d->cfg.inserted;
}

void Drives::insert(char letter, int index) {
    Drive* d = find(letter);
    if (d == nullptr || !d->cfg.removable) return;
    // An index outside the list empties the drive instead of being refused.
    if (index < 0 || index >= static_cast<int>(d->cfg.disks.size())) index = -1;
    // Putting the same disk in again skips the sync, but the steps below still run: the directory
    // goes back to the root and the volume is rescanned.
    if (d->cfg.inserted >= 0 && d->cfg.inserted != index) {
        const VolumeId out{d->cfg.letter, d->cfg.inserted};
        // The failure is kept because a later sync of this disk may succeed, and finish_media()
        // would then have no other sign of it.
        if (Volume* v = volume(out); v != nullptr && !v->sync().ok()) unsynced_.push_back(out);
    }
    d->cfg.inserted = index;
    // A new disk starts in its root directory; its files may have changed
    // while it was out.
    d->cwd.clear();
    if (index >= 0) {
        if (Volume* v = volume(VolumeId{d->cfg.letter, index})) v->rescan();
    }
    // The log is told last, once the new state is in place; an emptied drive is reported with
    // index -1 and an empty Place.
    if (activity_ != nullptr) {
        const Medium* in = index >= 0 ? &d->cfg.disks[static_cast<std::size_t>(index)] : nullptr;
        activity_->disk_changed(
            {d->cfg.letter, index, in != nullptr ? medium_place(*in) : Place{}});
    }
}

std::string Drives::status_line() const {
    std::string out;
    for (const Drive& d : drives_) {
        if (!d.cfg.removable) continue;
        if (!out.empty()) out += "   ";
        out += d.cfg.letter;
        out += ": ";
        // The stored index counts from 0 and the text from 1, so index 1 of four disks reads "disk
        // 2 of 4".
        if (d.cfg.inserted < 0)
            out += "empty";
        else
            out += "disk " + std::to_string(d.cfg.inserted + 1) + " of " +
                   std::to_string(d.cfg.disks.size());
    }
    return out;
}

bool Drives::select_drive(char letter) {
    if (find(letter) == nullptr) return false;
    current_ = upper(letter);
    return true;
}

std::string Drives::current_dir(char letter) const {
    const Drive* d = find(letter);
    if (d == nullptr) return "";
    std::string out;
    for (const DosName& p : d->cwd) out += '\\' + p.upper;
    // An empty cwd is the root and gives "\", whereas an unknown drive gave an empty string above.
    return out.empty() ? "\\" : out;
}

FsResult Drives::change_dir(const std::string& dos_path) {
    const Resolved r = resolve(dos_path);
    if (!r.error.ok()) return r.error;
    if (!r.exists || !r.is_dir) return ERROR_PATH_NOT_FOUND;
    // find() cannot fail here, since resolve() has already found this drive. Only that drive's
    // directory changes; the current drive stays the same.
    find(r.volume.letter)->cwd = r.parts;
    return {};
}

bool Drives::present(VolumeId v) const {
    const Drive* d = find(v.letter);
    if (d == nullptr) return false;
    // Without the test for v.disk >= 0, an id with disk -1 would match an empty removable drive,
    // whose inserted is -1 too.
    return d->cfg.removable ? d->cfg.inserted == v.disk && v.disk >= 0 : v.disk == -1;
}

FsResult Drives::readable(VolumeId v) const {
    if (present(v)) return {};
    const Drive* d = find(v.letter);
    if (d == nullptr) return ERROR_INVALID_DRIVE;
    // An empty drive is not ready; a drive holding some other disk than v gives the wrong-disk
    // error.
    return d->cfg.inserted < 0 ? ERROR_NOT_READY : ERROR_WRONG_DISK;
}

// Any one of three sources is enough: the drive's own medium, the disk's entry in the list, or the
// volume itself. The disk need not be in the drive.
bool Drives::read_only(VolumeId v) const {
    const Drive* d = find(v.letter);
    if (d == nullptr) return false;
    if (d->cfg.medium.readonly) return true;
    if (v.disk >= 0 && v.disk < static_cast<int>(d->cfg.disks.size()) &&
        d->cfg.disks[static_cast<std::size_t>(v.disk)].readonly)
        return true;
    const Volume* vol = volume(v);
    return vol != nullptr && vol->read_only();
}

const Medium* Drives::medium_of(VolumeId v) const {
    const Drive* d = find(v.letter);
    if (d == nullptr) return nullptr;
    if (!d->cfg.removable) return &d->cfg.medium;
    if (v.disk < 0 || v.disk >= static_cast<int>(d->cfg.disks.size())) return nullptr;
    return &d->cfg.disks[static_cast<std::size_t>(v.disk)];
}

Place Drives::place(const Resolved& r) const {
    const Medium* m = medium_of(r.volume);
    Place p = m != nullptr ? medium_place(*m) : Place{};
    // A file with a host path of its own is that file; one on an image, or
    // in an overlay or snapshot, is named by the medium that holds it.
    if (!r.host.empty()) {
        p.path = r.host;
        p.image = false;
    } else if (!p.image && p.overlay.empty() && !p.snapshot) {
        // What remains is a plain host folder with no host path for the file, so the folder's path
        // is dropped rather than passed off as the file's.
        p.path.clear();
    }
    return p;
}

// Looks up by id alone, whether or not the disk is in the drive; insert() relies on this to rescan
// a disk by its id. The result is nullptr for an unknown drive, an index out of range or a medium
// that has no volume.
Volume* Drives::volume(VolumeId v) const {
    const Drive* d = find(v.letter);
    if (d == nullptr) return nullptr;
    const std::size_t i = d->cfg.removable ? static_cast<std::size_t>(v.disk) : 0;
    if ((d->cfg.removable && v.disk < 0) || i >= d->volumes.size()) return nullptr;
    return d->volumes[i].get();
}

// On a removable drive v gets the index of the inserted disk, so an id kept from here can later be
// told from another disk by present().
FsResult Drives::medium(const Drive& d, Volume*& vol, VolumeId& v) const {
    v = VolumeId{d.cfg.letter, -1};
    if (d.cfg.removable) {
        if (d.cfg.inserted < 0) return ERROR_NOT_READY;
        v.disk = d.cfg.inserted;
    }
    vol = volume(v);
    if (vol == nullptr) return ERROR_NOT_READY;
    return {};
}

void Drives::rescan(VolumeId v) {
    if (Volume* vol = volume(v)) vol->rescan();
}

void Drives::recheck() {
    // Covers the disks that are out of their drives as well.
    for (const Drive& d : drives_)
        for (const std::shared_ptr<Volume>& v : d.volumes)
            if (v != nullptr) v->recheck();
}

std::vector<LostMedium> Drives::finish_media() {
    std::vector<LostMedium> lost;
    for (const Drive& d : drives_)
        for (std::size_t i = 0; i < d.volumes.size(); ++i) {
            Volume* v = d.volumes[i].get();
            if (v == nullptr) continue;
            const VolumeId id{d.cfg.letter, d.cfg.removable ? static_cast<int>(i) : -1};
            // sync() stands first so that it runs for every volume, even one already listed in
            // unsynced_. A disk that failed when it was taken out is reported even if this sync
            // succeeds.
            const bool synced = v->sync().ok() && std::find(unsynced_.begin(), unsynced_.end(),
                                                            id) == unsynced_.end();
            const MediumPlace place = v->place();
            if (synced && place == MediumPlace::kept) continue;
            // The index i serves both lists because the constructor kept them parallel.
            const Medium& m = d.cfg.removable ? d.cfg.disks[i] : d.cfg.medium;
            lost.push_back(LostMedium{id, m.path, m.kind == Medium::Kind::Image, place});
        }
    return lost;
}

DriveConfig fixed_drive(char letter, const std::string& host_dir) {
    DriveConfig d;
    d.letter = letter;
    d.medium.path = host_dir;
    return d;
}

// The index is stored unchecked; the Drives constructor turns one outside the list into -1.
DriveConfig removable_drive(char letter, std::vector<Medium> disks, int inserted) {
    DriveConfig d;
    d.letter = letter;
    d.removable = true;
    d.disks = std::move(disks);
    d.inserted = inserted;
    return d;
}

Medium disk(const std::string& host_dir, std::uint64_t format_bytes, bool readonly) {
    Medium m;
    m.path = host_dir;
    m.format_bytes = format_bytes;
    m.readonly = readonly;
    return m;
}

Medium image_medium(const std::string& file, bool readonly) {
    Medium m;
    m.kind = Medium::Kind::Image;
    m.path = file;
    m.readonly = readonly;
    return m;
}

} // namespace machine
