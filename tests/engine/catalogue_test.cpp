/*
 * Checks the engine's table of distribution files: which rows are selected for the user's choices,
 * which count as compressed, and how sorting groups them by disk. Everything goes through globals:
 * the tests fill settings, call select_files or sort_catalogue, and read the rows of catalogue up
 * to catalogue_count. The fixture resets the count and the settings before each test but leaves
 * the rows as the last test sorted them. Tests therefore find rows by name, or choose a disk set
 * and sort before they use an index.
 */
#include "driver/settings.hpp"
#include "engine/catalogue.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

enum class DiskSet { Low, High };

// Sets one flag and clears the other, the same two states start-up reports. entry_disk gives a row
// another disk after a change here, so the catalogue has to be sorted again before it is in order.
void use_set(DiskSet set) {
    settings.low_capacity_disks = set == DiskSet::Low ? 1 : 0;
    settings.high_capacity_disks = set == DiskSet::High ? 1 : 0;
}

// Adds the flags themselves, which is a count only as long as selected is 0 or 1.
int selected_count() {
    int n = 0;
    for (int i = 0; i < catalogue_count; ++i) n += catalogue[i].selected;
    return n;
}

// Matches the exact case and looks only at the first catalogue_count rows. The result points into
// the table, so a later sort may put another file under it. The tests dereference it unchecked,
// which needs a name that is present.
CatalogueEntry* find(const char* source_name) {
    for (int i = 0; i < catalogue_count; ++i) {
        if (std::strcmp(catalogue[i].source_name, source_name) == 0) return &catalogue[i];
    }
    return nullptr;
}

class Catalogue : public ::testing::Test {
  protected:
    void SetUp() override {
        // One test lowers the count to 30; without this line the tests after it in the same
        // process would see a shortened table.
        catalogue_count = CATALOGUE_SIZE;
        settings = InstallSettings{};
    }
};

} // namespace

// A floppy target adds exactly one file, install., to each count. The optional files add 18 for
// DOS alone (24 to 42) and 20 otherwise (25 to 45, 28 to 48). The largest count, 49, is the whole
// table.
TEST_F(Catalogue, SelectedCountForEverySettingCombination) {
    struct Case {
        VersionChoice versions;
        int copy_optional;
        int floppy_target;
        int expected;
    };
    const Case cases[] = {
        {.versions = DosOnly, .copy_optional = 0, .floppy_target = 0, .expected = 24},
        {.versions = DosOnly, .copy_optional = 0, .floppy_target = 1, .expected = 25},
        {.versions = DosOnly, .copy_optional = 1, .floppy_target = 0, .expected = 42},
        {.versions = DosOnly, .copy_optional = 1, .floppy_target = 1, .expected = 43},
        {.versions = Os2Only, .copy_optional = 0, .floppy_target = 0, .expected = 25},
        {.versions = Os2Only, .copy_optional = 0, .floppy_target = 1, .expected = 26},
        {.versions = Os2Only, .copy_optional = 1, .floppy_target = 0, .expected = 45},
        {.versions = Os2Only, .copy_optional = 1, .floppy_target = 1, .expected = 46},
        {.versions = Both, .copy_optional = 0, .floppy_target = 0, .expected = 28},
        {.versions = Both, .copy_optional = 0, .floppy_target = 1, .expected = 29},
        {.versions = Both, .copy_optional = 1, .floppy_target = 0, .expected = 48},
        {.versions = Both, .copy_optional = 1, .floppy_target = 1, .expected = 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "versions " << c.versions << " optional "
                                        << c.copy_optional << " floppy " << c.floppy_target);
        settings.versions = c.versions;
        settings.copy_optional = static_cast<std::uint16_t>(c.copy_optional);
        settings.floppy_target = static_cast<std::uint16_t>(c.floppy_target);
        // Runs on the same table for each case, so it must clear old flags as well as set new
        // ones: the count has to fall from 43 to 25 between the fourth and the fifth case.
        select_files();
        EXPECT_EQ(selected_count(), c.expected);
        EXPECT_EQ(find("install.")->selected, c.floppy_target);
    }
}

TEST_F(Catalogue, CompressedIsTheBinSuffixOnly) {
    select_files();
    int compressed = 0;
    for (int i = 0; i < catalogue_count; ++i) {
        const std::string name = catalogue[i].source_name;
        // The length is tested first because size() - 3 would wrap around for a shorter name and
        // compare would throw.
        const bool bin = name.size() >= 3 && name.compare(name.size() - 3, 3, "bin") == 0;
        EXPECT_EQ(catalogue[i].compressed, bin ? 1 : 0) << name;
        compressed += catalogue[i].compressed;
    }
    // A fixed total beside the rule for each row, so that adding or losing a compressed file is
    // noticed.
    EXPECT_EQ(compressed, 24);
    for (const char* plain : {"install.", "tl5.vir", "tl5.dat", "tl5.mdm", "read.me"})
        EXPECT_EQ(find(plain)->compressed, 0) << plain;
}

// The three names are ones that the selection treats specially: with both versions, no optional
// files and a hard disk target, each is expected to stay unselected in upper or mixed case too.
TEST_F(Catalogue, SuffixAndSpecialNamesIgnoreCase) {
    // Three rows renamed for this case and put back afterwards.
    CatalogueEntry saved[3];
    const char* names[] = {"linktest.bin", "linktest.ico", "install."};
    const char* upper[] = {"LINKTEST.BIN", "LinkTest.Ico", "INSTALL."};
    for (int i = 0; i < 3; ++i) {
        CatalogueEntry* e = find(names[i]);
        saved[i] = *e;
        // The new spelling has the same length as the old, so it fits the row's buffer.
        std::strcpy(e->source_name, upper[i]);
    }
    settings.versions = Both;
    settings.copy_optional = 0;
    settings.floppy_target = 0;
    select_files();
    EXPECT_EQ(find("LINKTEST.BIN")->compressed, 1);
    EXPECT_EQ(find("LINKTEST.BIN")->selected, 0);
    EXPECT_EQ(find("LinkTest.Ico")->selected, 0);
    EXPECT_EQ(find("INSTALL.")->selected, 0);
    // The rows still carry the changed spelling, and find is exact, so they are looked up by
    // upper. The checks above are expectations, which do not return, so a failed one still reaches
    // this line.
    for (int i = 0; i < 3; ++i) *find(upper[i]) = saved[i];
}

TEST_F(Catalogue, ProgramVersionsPickTheirOwnFiles) {
    settings.copy_optional = 0;
    settings.versions = Os2Only;
    select_files();
    EXPECT_EQ(find("linktest.bin")->selected, 0);
    EXPECT_EQ(find("linktest.ico")->selected, 0);
    EXPECT_EQ(find("tl5os2.ico")->selected, 1);
    EXPECT_EQ(find("tl5dos.bin")->selected, 0);

    settings.versions = DosOnly;
    settings.copy_optional = 1;
    select_files();
    for (int i = 0; i < catalogue_count; ++i) {
        const bool batch = std::strcmp(catalogue[i].source_name, "install.") == 0;
        // install. is left out because the target is not a floppy; the OS/2 programs are left out
        // by the choice of version.
        const int expected = catalogue[i].kind == Os2Program || batch ? 0 : 1;
        EXPECT_EQ(catalogue[i].selected, expected) << catalogue[i].source_name;
    }
}

TEST_F(Catalogue, SortGroupsEachSetByDisk) {
    struct Case {
        DiskSet set;
        // Indexed by disk number, which is why the first element is a filler.
        int disks[5]; // entries per disk 1 to 4
    };
    // The low set comes twice so that its second sort starts from the high set's order. Each row
    // adds up to the 49 files: 23 + 2 + 3 + 21 and 25 + 24.
    const Case cases[] = {
        {.set = DiskSet::Low, .disks = {0, 23, 2, 3, 21}},
        {.set = DiskSet::High, .disks = {0, 25, 24, 0, 0}},
        {.set = DiskSet::Low, .disks = {0, 23, 2, 3, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set == DiskSet::Low ? "low set" : "high set");
        use_set(c.set);
        // Comparing the names before and after shows that sorting only moves rows; a multiset also
        // notices a row that was doubled over another.
        std::multiset<std::string> before;
        for (int i = 0; i < catalogue_count; ++i) before.insert(catalogue[i].source_name);
        sort_catalogue();
        std::multiset<std::string> after;
        int per_disk[5] = {};
        for (int i = 0; i < catalogue_count; ++i) {
            after.insert(catalogue[i].source_name);
            if (i > 0) {
                EXPECT_LE(entry_disk(catalogue[i - 1]), entry_disk(catalogue[i]));
            }
            ++per_disk[entry_disk(catalogue[i])];
        }
        EXPECT_EQ(before, after);
        for (int d = 1; d <= 4; ++d) EXPECT_EQ(per_disk[d], c.disks[d]) << "disk " << d;
    }
    use_set(DiskSet::Low);
    sort_catalogue();
    std::set<std::string> first;
    // Disk 1 of the low set has 23 rows, so indices 0 to 22 are its files and 23 and 24 are the
    // two of disk 2. That pair is compared as a set because the order within one disk is not
    // fixed.
    for (int i = 0; i < 23; ++i) {
        EXPECT_TRUE(catalogue[i].kind == Core ||
                    !std::strcmp(catalogue[i].source_name, "sk5dos.bin"));
        first.insert(catalogue[i].source_name);
    }
    EXPECT_EQ(first.count("sk5dos.bin"), 1u);
    EXPECT_EQ(std::set<std::string>({catalogue[23].source_name, catalogue[24].source_name}),
              std::set<std::string>({"tl5dos.bin", "tl5ovl.bin"}));
}

// Sorted for the high set first, then for the low set with only 30 rows taking part: those must be
// in order, and row 48, outside the count, must stay where it was.
TEST_F(Catalogue, SortTakesOnlyTheParticipatingEntries) {
    use_set(DiskSet::High);
    sort_catalogue();
    use_set(DiskSet::Low);
    catalogue_count = 30;
    // A copy, not a reference, since the sort rearranges the table in place.
    const CatalogueEntry last = catalogue[48];
    sort_catalogue();
    EXPECT_EQ(std::strcmp(catalogue[48].source_name, last.source_name), 0);
    for (int i = 1; i < 30; ++i) EXPECT_LE(entry_disk(catalogue[i - 1]), entry_disk(catalogue[i]));
}

// The markers are indexed by disk number. The byte totals are compared as core plus one version,
// 793,520 for DOS and 759,047 for OS/2, with the optional files kept apart.
TEST_F(Catalogue, MarkersAndByteTotals) {
    EXPECT_STREQ(disk_markers[1], "TL5.MDM");
    EXPECT_STREQ(disk_markers[2], "TL5DOS.BIN");
    EXPECT_STREQ(disk_markers[3], "TL5OS2.BIN");
    EXPECT_STREQ(disk_markers[4], "MACROS.DOC");
    EXPECT_EQ(catalogue_sizes.core_bytes + catalogue_sizes.dos_bytes, 793520);
    EXPECT_EQ(catalogue_sizes.core_bytes + catalogue_sizes.os2_bytes, 759047);
    EXPECT_EQ(catalogue_sizes.optional_bytes, 238285);
}
