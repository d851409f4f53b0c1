// The entry point of the installation engine.
#pragma once

// Sorts and selects the catalogue, then reads and writes in cycles until every
// selected file is installed.
void install_files();
