#pragma once
// Returns only when the destination has room for the chosen files.
void check_disk_space();
