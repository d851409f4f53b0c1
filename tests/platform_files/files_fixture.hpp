// A machine over temporary folders, bound to the platform for one test:
// A: a removable drive with a 1.2M distribution disk, a 360K disk and a
// write-protected disk; C: a fixed drive.
#pragma once

#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "platform/rtl_dirs.hpp"
#include "platform/rtl_handles.hpp"
#include "platform/rtl_misc.hpp"
#include "platform/rtl_streams.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <memory>

class FilesTest : public ::testing::Test {
  protected:
    FilesTest() {
        tree.write("a1/tl5.mdm", "modem database");
        tree.write("a2/marker.bin");
        tree.write("a3/tl5.mdm", "protected");
        tree.mkdir("c");
        tree.mkdir("outside");
        cfg.drives.push_back(machine::removable_drive(
            'A', {machine::disk(tree / "a1", 1228800), machine::disk(tree / "a2", 368640),
                  machine::disk(tree / "a3", 368640, true)}));
        cfg.drives.push_back(machine::fixed_drive('C', tree / "c"));
        cfg.start_drive = 'A';
    }
    ~FilesTest() override {
        if (m) platform::close_all_files();
        platform::bind_machine(nullptr);
    }
    // Builds the machine from cfg (tests may change cfg first).
    machine::Machine& boot() {
        m = std::make_unique<machine::Machine>(cfg);
        platform::bind_machine(m.get());
        return *m;
    }

    tl5test::TempDir tree;
    machine::MachineConfig cfg;
    std::unique_ptr<machine::Machine> m;
};
