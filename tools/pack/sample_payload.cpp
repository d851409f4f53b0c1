/*
 * Makes contents for the catalogue so that the files of a kind add up to the total the catalogue
 * gives for that kind. sample_payload goes through the kinds one by one: it adds up weights, turns
 * them into sizes, then fills contents at the same index as the catalogue entry. The install batch
 * file has fixed contents, so its size comes off the total before the rest is shared. Seeds are
 * destination names, so a generated file's bytes depend on its name, content kind and size alone.
 */
#include "sample_payload.hpp"

#include "batch_file.hpp"
#include "sample_content.hpp"

#include <cstring>
#include <stdexcept>
#include <string>

namespace tl5pack {

namespace {

struct SampleShape {
    const char* dest_name;
    ContentKind kind;
    int weight; // share of the group's total
};

// A weight counts just against others of the same FileKind, which comes from the catalogue and not
// from this table. A new catalogue entry other than the batch file needs a row here or
// sample_payload throws, and weights stay above zero because their sum is a divisor.
constexpr SampleShape SHAPES[] = {
    {"tl5.ans", ContentKind::Script, 6},
    {"tl5.cfg", ContentKind::Data, 3},
    {"tl5.key", ContentKind::Data, 4},
    {"tl5.prf", ContentKind::Data, 3},
    {"tl5.seq", ContentKind::Data, 2},
    {"tl5.hlp", ContentKind::Document, 90},
    {"tl5ins.rdy", ContentKind::CompiledScript, 12},
    {"tl5.vir", ContentKind::Data, 2},
    {"pickup.rdy", ContentKind::CompiledScript, 8},
    {"ring.rdy", ContentKind::CompiledScript, 6},
    {"tl5.dat", ContentKind::Data, 20},
    {"tl5.mdm", ContentKind::ModemDatabase, 25},
    {"greet.rdy", ContentKind::CompiledScript, 6},
    {"read.me", ContentKind::Document, 18},
    {"post.rdy", ContentKind::CompiledScript, 8},
    {"chkpost.rdy", ContentKind::CompiledScript, 6},
    {"sendpost.rdy", ContentKind::CompiledScript, 8},
    {"readpost.rdy", ContentKind::CompiledScript, 8},
    {"upkeep.rdy", ContentKind::CompiledScript, 6},
    {"addpost.rdy", ContentKind::CompiledScript, 6},
    {"homesite.rdy", ContentKind::CompiledScript, 8},
    {"tl5dos.exe", ContentKind::Program, 70},
    {"tl5.ovl", ContentKind::Program, 20},
    {"sk5dos.exe", ContentKind::Program, 10},
    {"tl5os2.exe", ContentKind::Program, 60},
    {"sk5os2.exe", ContentKind::Program, 10},
    {"ve5.exe", ContentKind::Program, 20},
    {"tl5os2.ico", ContentKind::Icon, 1},
    {"linktest.exe", ContentKind::Program, 4},
    {"linktest.ico", ContentKind::Icon, 1},
    {"tl5quill.ref", ContentKind::Document, 30},
    {"pickup.sk", ContentKind::Script, 8},
    {"ring.sk", ContentKind::Script, 6},
    {"macros.doc", ContentKind::Document, 40},
    {"termvt.sk", ContentKind::Script, 10},
    {"halfscr.sk", ContentKind::Script, 6},
    {"tracer.sk", ContentKind::Script, 6},
    {"emu3101.sk", ContentKind::Script, 10},
    {"greet.sk", ContentKind::Script, 5},
    {"varconv.exe", ContentKind::Program, 20},
    {"postbox.doc", ContentKind::Document, 25},
    {"post.sk", ContentKind::Script, 6},
    {"chkpost.sk", ContentKind::Script, 5},
    {"upkeep.sk", ContentKind::Script, 5},
    {"readpost.sk", ContentKind::Script, 6},
    {"sendpost.sk", ContentKind::Script, 6},
    {"addpost.sk", ContentKind::Script, 5},
    {"homesite.sk", ContentKind::Script, 6},
};

// Names must match exactly, case included; null means there is no row.
const SampleShape* shape_of(const char* dest_name) {
    for (const auto& s : SHAPES)
        if (std::strcmp(s.dest_name, dest_name) == 0) return &s;
    return nullptr;
}

// Looks at the source name, whereas shapes are found by destination name.
bool is_batch_entry(const CatalogueEntry& e) {
    return std::strcmp(e.source_name, "install.") == 0;
}

} // namespace

std::int32_t group_total(FileKind kind) {
    switch (kind) {
    case Core: return catalogue_sizes.core_bytes;
    case DosProgram: return catalogue_sizes.dos_bytes;
    case Os2Program: return catalogue_sizes.os2_bytes;
    case Optional: return catalogue_sizes.optional_bytes;
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> sample_payload() {
    std::vector<std::vector<std::uint8_t>> contents(CATALOGUE_SIZE);
    const std::string batch = install_batch_text();

    for (FileKind kind : {Core, DosProgram, Os2Program, Optional}) {
        // What is left of the group's total after fixed contents, shared by weight.
        std::int64_t left = group_total(kind);
        std::int64_t weights = 0;
        int largest = -1;
        for (int i = 0; i < CATALOGUE_SIZE; ++i) {
            const CatalogueEntry& e = catalogue[i];
            if (e.kind != kind) continue;
            if (is_batch_entry(e)) {
                left -= static_cast<std::int64_t>(batch.size());
                continue;
            }
            const SampleShape* shape = shape_of(e.dest_name);
            // Tested here for the whole kind, so the later loops can use shape_of without a null
            // check.
            if (shape == nullptr)
                throw std::logic_error(std::string("no sample shape for ") + e.dest_name);
            weights += shape->weight;
            // On equal weights the earlier entry stays, so catalogue order settles a tie.
            if (largest < 0 || shape->weight > shape_of(catalogue[largest].dest_name)->weight)
                largest = i;
        }
        std::int64_t given = 0;
        std::vector<std::int64_t> sizes(CATALOGUE_SIZE, 0);
        for (int i = 0; i < CATALOGUE_SIZE; ++i) {
            const CatalogueEntry& e = catalogue[i];
            if (e.kind != kind || is_batch_entry(e)) continue;
            // Rounds down, so the shares can fall short: 100 bytes over weights 6, 3 and 4 give
            // 46, 23 and 30, which is 99.
            sizes[i] = left * shape_of(e.dest_name)->weight / weights;
            given += sizes[i];
        }
        // The heaviest file takes the bytes lost in rounding, where they change the proportions
        // least; in the example above it gets 47 and the sum is 100 again.
        sizes[largest] += left - given;
        for (int i = 0; i < CATALOGUE_SIZE; ++i) {
            const CatalogueEntry& e = catalogue[i];
            if (e.kind != kind) continue;
            if (is_batch_entry(e))
                contents[i].assign(batch.begin(), batch.end());
            else
                contents[i] = sample_content(shape_of(e.dest_name)->kind, e.dest_name,
                                             static_cast<std::size_t>(sizes[i]));
        }
    }
    return contents;
}

} // namespace tl5pack
