// A command processor on a small machine: A: a removable drive with one
// disk, C: a fixed drive; what it prints is collected as the front end sees it.
#pragma once

#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "shell/command_processor.hpp"
#include "support/temp_dir.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class RecordingFrontEnd : public machine::FrontEnd {
  public:
    void wait_for_key(machine::Machine& m) override {
        ++key_waits;
        if (!on_key_wait) throw machine::HostExit{65};
        on_key_wait(m);
        m.keyboard.push(machine::KeyStroke{});
    }
    void program_exited(machine::Machine& /*m*/, int status) override { exits.push_back(status); }
    void console_output(machine::Machine& /*m*/, const char* data, std::size_t n) override {
        out.append(data, n);
    }
    void poll(machine::Machine& m) override {
        if (on_poll) on_poll(m);
    }
    bool interactive() const override { return person; }

    std::string out;
    std::vector<int> exits;
    int key_waits = 0;
    std::function<void(machine::Machine&)> on_key_wait;
    std::function<void(machine::Machine&)> on_poll;
    bool person = false; // keys go to the programs the machine starts
};

class ShellTest : public ::testing::Test {
  protected:
    ShellTest() {
        dir.mkdir("a");
        dir.mkdir("c");
        cfg.drives.push_back(machine::removable_drive('A', {machine::disk(dir / "a", 1228800)}));
        cfg.drives.push_back(machine::fixed_drive('C', dir / "c"));
        cfg.start_drive = 'A';
    }
    ~ShellTest() override { platform::bind_machine(nullptr); }

    machine::Machine& boot() {
        m = std::make_unique<machine::Machine>(cfg);
        m->frontend = &front;
        platform::bind_machine(m.get());
        shell = std::make_unique<shell::CommandProcessor>(*m);
        return *m;
    }
    // Writes A:\T.BAT with these lines (CR LF after each) and runs it.
    int run_lines(const std::string& lines) {
        std::string text;
        for (char c : lines) {
            if (c == '\n') text += '\r';
            text += c;
        }
        dir.write("a/T.BAT", text);
        if (!m) boot();
        return shell->run_batch("A:\\T.BAT");
    }

    tl5test::TempDir dir;
    machine::MachineConfig cfg;
    RecordingFrontEnd front;
    std::unique_ptr<machine::Machine> m;
    std::unique_ptr<shell::CommandProcessor> shell;
};
