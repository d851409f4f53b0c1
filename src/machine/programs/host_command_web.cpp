// The web build's host commands: the program named by the command's first
// word (its file name, whatever folder is given) runs from the machine's
// table of in-process programs, in this process and on this stack. It sees
// what a started process would: the folder as its current directory, the
// environment with the machine's COM devices (the ends of its serial lines),
// its standard output and error going to the console, and as its input the
// person's keys or the script's, one at each key wait it announces.
// Descriptors 1 and 2 are a file in memory while it runs (the web
// file system duplicates a descriptor by opening its path again, so a pipe
// cannot stand in), shown on the console whenever the program waits for a
// key and when it ends.
#include "machine/machine.hpp"
#include "machine/programs/console_sink.hpp"
#include "machine/programs/host_command.hpp"
#include "machine/programs/in_process.hpp"
#include "machine/programs/program_environment.hpp"
#include "machine/programs/programs.hpp"
#include "machine/programs/scripted_waits.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace machine {

namespace {

// A program that waits for a scripted key looks this often whether the
// script has typed it.
constexpr int SCRIPT_WAIT_MS = 20;

// One program running inside the host: its console, its folder and its
// standard descriptors, given back however it ends.
class InProcessRun {
  public:
    InProcessRun(Machine& m, const std::string& dir) : m_(m), sink_(m), waits_(m) {
        keys_ = m.frontend != nullptr ? m.frontend->program_keys() : Keys::None;
        environment_ =
            program_environment(environ, m.serial.device_paths(), keys_ == Keys::Scripted);
        for (std::string& e : environment_) environment_pointers_.push_back(e.data());
        environment_pointers_.push_back(nullptr);
        char name[] = "/tmp/tl5-program-output-XXXXXX";
        const int made = ::mkstemp(name);
        if (made < 0) {
            error_ = errno;
            return;
        }
        ::close(made);
        output_path_ = name;
        write_end_ = ::open(name, O_WRONLY | O_APPEND);
        read_end_ = ::open(name, O_RDONLY);
        saved_out_ = ::dup(STDOUT_FILENO);
        saved_err_ = ::dup(STDERR_FILENO);
        if (write_end_ < 0 || read_end_ < 0 || saved_out_ < 0 || saved_err_ < 0) {
            error_ = errno;
            return;
        }
        char here[4096];
        if (::getcwd(here, sizeof here) != nullptr) home_ = here;
        if (::chdir(dir.c_str()) != 0) {
            error_ = errno;
            return;
        }
        // Its key waits are its own: the installer's last question is no
        // longer what the screen asks.
        question_ = std::move(m.keyboard.question);
        m.keyboard.question.clear();
        host_environment_ = std::exchange(environ, environment_pointers_.data());
        redirect();
        ready_ = true;
    }
    ~InProcessRun() {
        if (ready_) {
            // Its last words: no key is typed for them (this may run while
            // the host is ending).
            drain(false);
            ::dup2(saved_out_, STDOUT_FILENO);
            ::dup2(saved_err_, STDERR_FILENO);
            if (!home_.empty() && ::chdir(home_.c_str()) != 0) {
                // The host's own folder went away meanwhile: paths it uses
                // are absolute, so nothing depends on it.
            }
            m_.keyboard.question = std::move(question_);
            environ = host_environment_;
        }
        for (const int fd : {write_end_, read_end_, saved_out_, saved_err_})
            if (fd >= 0) ::close(fd);
        if (!output_path_.empty()) ::unlink(output_path_.c_str());
        if (current == this) current = nullptr;
    }
    InProcessRun(const InProcessRun&) = delete;
    InProcessRun& operator=(const InProcessRun&) = delete;

    // 0 once the program can run, else the errno of what failed.
    int error() const { return ready_ ? 0 : (error_ != 0 ? error_ : EMFILE); }

    // What the program wrote so far, onto the console; the front end's own
    // copy of it goes to the host's real standard output meanwhile. With
    // scripted keys, each key wait it announced gets its key.
    void drain(bool key_waits = true) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(saved_out_, STDOUT_FILENO);
        ::dup2(saved_err_, STDERR_FILENO);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(read_end_, buf, sizeof buf);
            if (n <= 0) break;
            if (key_waits && keys_ == Keys::Scripted)
                waits_.output(sink_, buf, static_cast<std::size_t>(n));
            else
                sink_.put(buf, static_cast<std::size_t>(n));
        }
        // The front end's copy goes out now, not into the program's output
        // at its next flush (they share the C library's stdout).
        std::fflush(stdout);
        std::fflush(stderr);
        redirect();
    }

    int read_byte() {
        if (keys_ == Keys::None) return -1;
        if (pending_scan_ >= 0) return std::exchange(pending_scan_, -1);
        // As a started process gets them: the keys already typed, then the
        // ones the front end is waiting for (a script's come at the waits
        // the program announced, when what it wrote is shown).
        for (;;) {
            drain();
            if (!m_.keyboard.empty()) break;
            if (keys_ == Keys::Typed)
                m_.frontend->wait_for_key(m_);
            else
                wait(SCRIPT_WAIT_MS);
        }
        const KeyStroke k = m_.keyboard.pop();
        m_.activity.key_taken(k);
        if (k.ch != 0 && k.ch != 0xE0) return k.ch;
        pending_scan_ = k.scan;
        return 0;
    }

    bool ready() const {
        return keys_ != Keys::None && (pending_scan_ >= 0 || !m_.keyboard.empty());
    }

    void wait(int timeout_ms) {
        const bool had_key = ready();
        drain();
        // A key the script typed at a wait just announced is there at once.
        if (!had_key && ready()) return;
        if (keys_ == Keys::Scripted) waits_.quiet();
        m_.serial.wait({}, timeout_ms);
        m_.poll();
    }

    bool keys() const { return keys_ != Keys::None; }

    static InProcessRun* current;

  private:
    void redirect() {
        ::dup2(write_end_, STDOUT_FILENO);
        ::dup2(write_end_, STDERR_FILENO);
    }

    using Keys = FrontEnd::ProgramKeys;

    Machine& m_;
    ConsoleSink sink_;
    ScriptedWaits waits_;
    Keys keys_ = Keys::None;
    std::vector<std::string> environment_;
    std::vector<char*> environment_pointers_;
    char** host_environment_ = nullptr;
    bool ready_ = false;
    int error_ = 0;
    std::string output_path_;
    int write_end_ = -1, read_end_ = -1;
    int saved_out_ = -1, saved_err_ = -1;
    int pending_scan_ = -1;
    std::string home_;
    std::string question_;
};

InProcessRun* InProcessRun::current = nullptr;

std::string file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool ProgramInput::attached() {
    return InProcessRun::current != nullptr && InProcessRun::current->keys();
}

int ProgramInput::read_byte() {
    return InProcessRun::current != nullptr ? InProcessRun::current->read_byte() : -1;
}

bool ProgramInput::ready() {
    return InProcessRun::current != nullptr && InProcessRun::current->ready();
}

void ProgramInput::wait(int timeout_ms) {
    if (InProcessRun::current != nullptr) InProcessRun::current->wait(timeout_ms);
}

HostRun run_host_command(Machine& m, const std::string& command,
                         const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> words = command_words(command);
    if (words.empty()) return HostRun{false, ENOENT};
    const auto program = m.config.in_process_programs.find(file_name(words.front()));
    if (program == m.config.in_process_programs.end()) return HostRun{false, ENOENT};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The front end shows the screen as it is now ("One moment please").
    m.poll();
    InProcessRun run(m, dir);
    if (const int err = run.error(); err != 0) return HostRun{false, err};
    InProcessRun::current = &run;
    const int status = program->second(static_cast<int>(words.size()), argv.data());
    return HostRun{true, 0, status & 0xFF, 0};
}

} // namespace machine
