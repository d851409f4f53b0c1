// The distribution catalogue, its disk markers and byte totals, and how the
// catalogue is ordered and flagged for one run.
#include "engine/catalogue.hpp"

#include "driver/letter_case.hpp"
#include "driver/settings.hpp"

#include <algorithm>
#include <cstring>

// Each row gives the source name, destination name, kind, disk in the low-capacity set and disk in
// the high-capacity set; select_files fills the two trailing zeros. Sorting reorders the array in
// place, so an entry must be found by name or kind, not by a fixed index. The rows must match
// CATALOGUE_SIZE: a missing row would leave a zeroed entry whose kind no case of select_files
// handles.
CatalogueEntry catalogue[CATALOGUE_SIZE] = {
    {"tl5ans.bin", "tl5.ans", Core, 1, 1, 0, 0},
    {"tl5cfg.bin", "tl5.cfg", Core, 1, 1, 0, 0},
    {"tl5key.bin", "tl5.key", Core, 1, 1, 0, 0},
    {"tl5prf.bin", "tl5.prf", Core, 1, 1, 0, 0},
    {"tl5seq.bin", "tl5.seq", Core, 1, 1, 0, 0},
    {"tl5hlp.bin", "tl5.hlp", Core, 1, 1, 0, 0},
    {"tl5ins.bin", "tl5ins.rdy", Core, 1, 1, 0, 0},
    {"tl5.vir", "tl5.vir", Core, 1, 1, 0, 0},
    {"pickup.bin", "pickup.rdy", Core, 1, 1, 0, 0},
    {"ring.bin", "ring.rdy", Core, 1, 1, 0, 0},
    {"tl5.dat", "tl5.dat", Core, 1, 1, 0, 0},
    {"tl5.mdm", "tl5.mdm", Core, 1, 1, 0, 0},
    {"install.", "install.", Core, 1, 1, 0, 0},
    {"greet.bin", "greet.rdy", Core, 1, 1, 0, 0},
    {"read.me", "read.me", Core, 1, 1, 0, 0},
    {"post.bin", "post.rdy", Core, 1, 1, 0, 0},
    {"chkpost.bin", "chkpost.rdy", Core, 1, 1, 0, 0},
    {"sendpost.bin", "sendpost.rdy", Core, 1, 1, 0, 0},
    {"readpost.bin", "readpost.rdy", Core, 1, 1, 0, 0},
    {"upkeep.bin", "upkeep.rdy", Core, 1, 1, 0, 0},
    {"addpost.bin", "addpost.rdy", Core, 1, 1, 0, 0},
    {"homesite.bin", "homesite.rdy", Core, 1, 1, 0, 0},
    {"tl5dos.bin", "tl5dos.exe", DosProgram, 2, 1, 0, 0},
    {"tl5ovl.bin", "tl5.ovl", DosProgram, 2, 1, 0, 0},
    {"sk5dos.bin", "sk5dos.exe", DosProgram, 1, 1, 0, 0},
    {"tl5os2.bin", "tl5os2.exe", Os2Program, 3, 2, 0, 0},
    {"sk5os2.bin", "sk5os2.exe", Os2Program, 4, 2, 0, 0},
    {"ve5exe.bin", "ve5.exe", Os2Program, 3, 2, 0, 0},
    {"tl5os2.ico", "tl5os2.ico", Os2Program, 3, 2, 0, 0},
    {"linktest.bin", "linktest.exe", Os2Program, 4, 2, 0, 0},
    {"linktest.ico", "linktest.ico", Os2Program, 4, 2, 0, 0},
    {"tl5quill.ref", "tl5quill.ref", Optional, 4, 2, 0, 0},
    {"pickup.sk", "pickup.sk", Optional, 4, 2, 0, 0},
    {"ring.sk", "ring.sk", Optional, 4, 2, 0, 0},
    {"macros.doc", "macros.doc", Optional, 4, 2, 0, 0},
    {"termvt.sk", "termvt.sk", Optional, 4, 2, 0, 0},
    {"halfscr.sk", "halfscr.sk", Optional, 4, 2, 0, 0},
    {"tracer.sk", "tracer.sk", Optional, 4, 2, 0, 0},
    {"emu3101.sk", "emu3101.sk", Optional, 4, 2, 0, 0},
    {"greet.sk", "greet.sk", Optional, 4, 2, 0, 0},
    {"varconv.exe", "varconv.exe", Optional, 4, 2, 0, 0},
    {"postbox.doc", "postbox.doc", Optional, 4, 2, 0, 0},
    {"post.sk", "post.sk", Optional, 4, 2, 0, 0},
    {"chkpost.sk", "chkpost.sk", Optional, 4, 2, 0, 0},
    {"upkeep.sk", "upkeep.sk", Optional, 4, 2, 0, 0},
    {"readpost.sk", "readpost.sk", Optional, 4, 2, 0, 0},
    {"sendpost.sk", "sendpost.sk", Optional, 4, 2, 0, 0},
    {"addpost.sk", "addpost.sk", Optional, 4, 2, 0, 0},
    {"homesite.sk", "homesite.sk", Optional, 4, 2, 0, 0},
};

// Stays 0 until start_up sets it; until then sorting and selecting touch no entry.
std::int16_t catalogue_count = 0;

// The index is the low-capacity disk number. For high-capacity disks prompt_for_disk adds 1, so
// disk 1 is recognised by TL5DOS.BIN and disk 2 by TL5OS2.BIN, files that those disks hold
// according to the catalogue.
const char disk_markers[5][12] = {"", "TL5.MDM", "TL5DOS.BIN", "TL5OS2.BIN", "MACROS.DOC"};

// These totals are constants, not sums over the catalogue, so a change to the table leaves them as
// they are.
const CatalogueSizes catalogue_sizes = {276231, 517289, 482816, 238285};

// Relies on probe_source_drive having set the capacity flag; tl5os2.bin, for example, is on disk 3
// of the low set but disk 2 of the high set.
std::int16_t entry_disk(const CatalogueEntry& entry) {
    return settings.low_capacity_disks ? entry.low_set_disk : entry.high_set_disk;
}

// In the low set this moves sk5dos.bin (disk 1) ahead of tl5dos.bin (disk 2); the high set's
// numbers already ascend, so nothing moves.
void sort_catalogue() {
    // Stable, so that the files of one disk keep their built-in order.
    std::stable_sort(catalogue, catalogue + catalogue_count,
                     [](const CatalogueEntry& a, const CatalogueEntry& b) {
                         return entry_disk(a) - entry_disk(b) < 0;
                     });
}

// Reads the user's answers from settings, so they must be complete before this runs.
void select_files() {
    for (int i = 0; i < catalogue_count; ++i) {
        CatalogueEntry& entry = catalogue[i];
        std::size_t length = std::strlen(entry.source_name);
        // The length test keeps the pointer inside the name; for "tl5dos.bin" the comparison
        // starts at offset 7.
        entry.compressed = length >= 3 && same_name(entry.source_name + length - 3, "bin");
        switch (entry.kind) {
        case Core:
            // Core files are selected whatever the answers, except "install.", which needs a
            // floppy target.
            entry.selected =
                same_name(entry.source_name, "install.") ? settings.floppy_target == 1 : 1;
            break;
        case Optional: entry.selected = settings.copy_optional == 1; break;
        case DosProgram:
            entry.selected = settings.versions == DosOnly || settings.versions == Both;
            break;
        case Os2Program:
            entry.selected = settings.versions == Os2Only || settings.versions == Both;
            // The linktest pair depends on two answers: with Os2Only and copy_optional 0, four of
            // the six Os2Program entries stay selected.
            if (settings.copy_optional == 0 && (same_name(entry.source_name, "linktest.bin") ||
                                                same_name(entry.source_name, "linktest.ico")))
                entry.selected = 0;
            break;
        }
    }
}
