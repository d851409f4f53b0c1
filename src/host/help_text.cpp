/*
 * One string constant with nothing computed: the defaults, exit statuses and question names in it
 * are written out by hand, so a change to the code behind them does not reach this text by itself.
 */
#include "host/help_text.hpp"

namespace host {

// The raw literal keeps its characters as typed: line breaks and indentation are part of the text,
// and the backslashes in C:\TL5 and at the end of the example's first line need no escaping. A
// closing parenthesis followed by a double quote would end the text early. The header's extern
// declaration gives this const pointer external linkage; without the include it would be local to
// this file. Host::run keeps the low 8 bits of a status, so an installer result of -1 arrives as
// 255, and a lost disk replaces even a 0.
const char* const HELP_FOOTER = R"(Keys:
  Ctrl+F4 or F12   put the next disk of the removable drive into it; with 26
                   lines or more the line under the screen says which disk
                   is in which drive, at 80 x 25 the change shows for a
                   moment over the bottom row (and in the window title)
  Esc              ends the installation at every question

Disks:
  A: is by default the bundled sample set, read through a snapshot: what a
  run writes there (the rewritten install.bat) lasts for that run only, and
  the set itself is never written. C: is by default ./drive-c, written and
  kept between runs. With overlay=P a folder or image is only read and its
  changes go to P (made when missing, seen by later runs; tl5pack diff and
  commit); with snapshot they last for the run only. ImageDisk (IMD) and
  Teledisk (TD0) files are never written: without an overlay they are read
  through a snapshot (one line says so), with readonly they are
  write-protected floppies.

Exit status:
  0     a completed DOS run (under OS/2: the result of starting the program)
  255   the installation ended early (Esc, a failure; the closing line says why)
  64    unusable host options or key script (a damaged disk image, an
        overlay of another disk), or a terminal that cannot show the screen
        (one line says what is wrong)
  65    a headless run waits for a key that neither its key script nor its
        answers give (one line names the question or the wait)
  66    the installer never started (no install.bat on the start drive, or
        one that never runs it)
  70    an internal error of the host
  74    a disk in use was removed or replaced (its image or folder), or an
        image could not be flushed to the host's disk; a line names it and
        says that the files written to it are lost
  128+N the terminal run ended by signal N (129: the terminal closed;
        130: Esc at the "terminal too small" notice)

Answer files (--answers F): one "name = value" a line, # comments. The
questions: versions, optional (yes/no), destination (C:\TL5), overwrite
(yes/no), modem (a name of the list, in quotes), baud, dialing (tone/pulse),
port (COM2), invalid-port (new/quit), colours (A-D), disk-1 ... disk-4,
destination-disk, batch-disk (a disk of the start drive, or auto), disks
(auto: every disk prompt), and the notices device-refused, dos-version-only,
device-not-found (continue/quit). A bad file is refused before the run (64);
a question it leaves out stops a headless run (65). --check reads the file
without running; --save-answers writes the answers of a run.

Example:
  tl5ins --headless --keys "Up Enter Enter Enter Enter Enter 'COM2' Enter \
      Enter disk A:2 Enter"
  installs both versions into C:\TL5 (./drive-c) without a terminal: the
  first modem of the list on COM2, colour scheme A, disk 2 of the sample set
  put in when it is asked for.
  tl5ins --save-answers a.txt, then tl5ins --headless --answers a.txt
  installs by hand once and again by name.

tl5ins(1) and docs/host.md (installed in share/doc/tl5ins) describe the host
options, key scripts, answer files, the screen log and the install log.
)";

} // namespace host
