// The cycles of reading and writing that make up the installation.
#include "engine/install.hpp"

#include "console/screen.hpp"
#include "engine/catalogue.hpp"
#include "engine/pool.hpp"
#include "engine/reader.hpp"
#include "engine/writer.hpp"

void install_files() {
    // Sorting by disk first makes both progress indexes pass through the files in disk order.
    sort_catalogue();
    select_files();
    progress.write_index = 0;
    progress.read_index = 0;
    progress.disk_needed = 1;
    progress.disk_in_drive = 1;
    progress.file_partly_written = false;
    progress.file_partly_read = false;
    clear_work_area();
    while (progress.read_index < catalogue_count) {
        // Each cycle reuses the pool from slot 0, which exists because start_up stops when no
        // chunk was allocated.
        pool.read_pos = pool.slots[0].base;
        pool.current_slot = 0;
        read_phase();
        write_phase();
    }
}
