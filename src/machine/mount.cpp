/*
 * Turns the configured drives into volumes: mount_media walks the drives and keeps what the caller
 * has already opened, and mount sends each remaining medium to the FAT image or the host folder
 * code.
 */
#include "machine/mount.hpp"

#include "machine/drives/letter_case.hpp"
#include "machine/fat/fat_volume.hpp"
#include "machine/hostfs/host_volume.hpp"
#include "machine/hostfs/overlay_volume.hpp"

#include <set>

namespace machine {

namespace {

MountResult mount_folder(const Medium& m, bool removable) {
    HostMedium h;
    h.dir = m.path;
    h.fixed = !removable;
    h.format_bytes = m.format_bytes;
    h.size = m.size;
    h.free = m.free;
    h.readonly = m.readonly;
    MountResult out;
    // Either an overlay folder or the snapshot flag alone is enough to need an overlay volume,
    // whose making can report an error.
    if (m.overlay.empty() && !m.snapshot) {
        out.volume = HostVolume::make(h);
        return out;
    }
    out.volume = OverlayVolume::make(h, m.overlay, out.error);
    return out;
}

} // namespace

MountResult mount(const Medium& m, bool removable) {
    if (m.kind == Medium::Kind::Image) return make_image_volume(m);
    return mount_folder(m, removable);
}

Media mount_media(const std::vector<DriveConfig>& drives, Media opened) {
    std::set<char> seen; // the first drive of a letter is the one the machine has
    for (const DriveConfig& d : drives) {
        const char letter = upper(d.letter);
        if (letter < 'A' || letter > 'Z' || !seen.insert(letter).second) continue;
        const auto open = [&](VolumeId id, const Medium& m) {
            if (opened.count(id) == 0) opened[id] = mount(m, d.removable).volume;
        };
        if (!d.removable) {
            // Index -1 marks a fixed drive's single medium; removable disks count from 0, so two
            // disks in A become {A, 0} and {A, 1}.
            open(VolumeId{letter, -1}, d.medium);
            continue;
        }
        for (std::size_t i = 0; i < d.disks.size(); ++i)
            open(VolumeId{letter, static_cast<int>(i)}, d.disks[i]);
    }
    return opened;
}

} // namespace machine
