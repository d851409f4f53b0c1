// The reading phase: as many selected distribution files as the pool holds,
// going on from where the previous cycle stopped.
#pragma once

void read_phase();
