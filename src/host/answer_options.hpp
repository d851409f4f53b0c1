// --answers, --save-answers and --check: the answer file read and checked
// for the machine the other options describe.
#pragma once

#include "host/answer_check.hpp"
#include "machine/config.hpp"

#include <string>

namespace host {

// Throws OptionError when the file cannot be read, is a directory or is
// larger than OPTION_FILE_LIMIT (host/option_file.hpp).
CheckedAnswers read_answers(const std::string& path, const machine::MachineConfig& cfg,
                            bool every_question);

// --check: prints each finding on standard output; 0 when there is none,
// else STATUS_USAGE.
int report_check(const std::vector<std::string>& findings);

} // namespace host
