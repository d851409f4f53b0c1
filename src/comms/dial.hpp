// The dialing method chooser: tone or pulse.
#pragma once

// Stores 'T' or 'P' in dial_method; Esc ends the installation.
void choose_dial_method();
