// An answer file read against the question list and the installer's
// tables, before anything runs: each answer resolved into the keys a person
// would type, or a finding that names its line and question.
#pragma once

#include "frontend/answer_player.hpp"
#include "host/answer_file.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace host {

// What the machine of the run makes of the answers.
struct AnswerContext {
    bool os2 = false;
    bool monochrome = false;
    char start_drive = 'A'; // where every disk prompt asks for its disk
    int start_disks = -1;   // the disks it holds; -1: not a removable drive
};

struct CheckedAnswers {
    frontend::Answers answers;
    std::vector<std::string> findings; // one line each, in the order of the file
};

// Unknown names, doubled names and values a question cannot take are
// findings; with every_question, so is each question that every
// installation asks (given the answers' own modem) and the file leaves out.
CheckedAnswers check_answers(const std::string& file, std::string_view text,
                             const AnswerContext& context, bool every_question);

} // namespace host
