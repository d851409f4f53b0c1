// The host: builds the machine from the options, picks the front end and
// runs the installer (OS/2) or the command processor on the start-up batch
// file (DOS), then reports the installer's status.
#pragma once

#include "frontend/asciicast.hpp"
#include "frontend/key_recorder.hpp"
#include "frontend/screen_log.hpp"
#include "host/answer_saver.hpp"
#include "host/front_end_choice.hpp"
#include "host/options.hpp"
#include "machine/frontend.hpp"
#include "machine/machine.hpp"
#include "machine/records/install_log.hpp"
#include "machine/records/line_log.hpp"

#include <memory>

namespace host {

class Host {
  public:
    // Throws OptionError when the screen log, the key recording, the cast
    // or the install log cannot be written.
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host's exit status: the installer's (low 8 bits), or the status of
    // a HostExit. The screen log's "end" record is the last thing written,
    // then the summary (below the terminal's last screen, or on standard
    // error when headless).
    int run();

  private:
    int run_system();
    int run_dos();

    HostOptions options_;
    std::unique_ptr<frontend::ScreenLog> log_;
    std::unique_ptr<frontend::KeyRecorder> recorder_;
    std::unique_ptr<frontend::Asciicast> cast_;
    std::unique_ptr<machine::InstallLog> install_log_;
    std::unique_ptr<machine::LineLog> line_log_;
    machine::Machine machine_;
    FrontEndChoice frontend_;
    std::unique_ptr<AnswerSaver> saver_;
};

} // namespace host
