// The distribution catalogue, its disk markers and byte totals.
#pragma once

#include <cstdint>

enum FileKind : std::uint16_t { Core = 1, Optional = 2, DosProgram = 3, Os2Program = 4 };

struct CatalogueEntry {
    char source_name[13];
    char dest_name[13];
    FileKind kind;
    std::int16_t low_set_disk;
    std::int16_t high_set_disk;
    std::uint16_t compressed;
    std::uint16_t selected;
};

constexpr int CATALOGUE_SIZE = 49;
extern CatalogueEntry catalogue[CATALOGUE_SIZE];
extern std::int16_t catalogue_count;

// Marker file of each disk, indexed 1 to 4 (index 0 unused).
extern const char disk_markers[5][12];

struct CatalogueSizes {
    std::int32_t core_bytes;
    std::int32_t dos_bytes;
    std::int32_t os2_bytes;
    std::int32_t optional_bytes;
};
extern const CatalogueSizes catalogue_sizes;

void sort_catalogue();
void select_files();
std::int16_t entry_disk(const CatalogueEntry& entry);
