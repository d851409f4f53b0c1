// The questions the installer asks by name, the answers each can take and
// the keys a person types for each answer. The choices come from the
// installer's own tables: the modem catalogue, the baud rates, the widths
// of its fields.
#pragma once

#include "machine/keyboard.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class QuestionKind {
    Choice, // a chooser: one of its choices
    Notice, // "press any key": continue, or quit
    Text,   // the line editor: a text its field takes
    Disk,   // a disk prompt: a disk of the start drive, or auto
};

struct Choice {
    std::string value; // as an answer file writes it
    std::string label; // what the screen shows beside the marker (UTF-8)
    std::vector<machine::KeyStroke> keys;
};

struct Question {
    std::string name;
    QuestionKind kind = QuestionKind::Choice;
    std::vector<Choice> choices; // Choice and Notice
    int max_length = 0;          // Text: the characters its field takes
    bool drive_first = false;    // Text: a drive letter and a colon first
};

// Every question, in the order an installation asks them.
const std::vector<Question>& questions();
const Question* find_question(std::string_view name);

// The answer name that stands for every disk question.
constexpr std::string_view ALL_DISKS = "disks";

// The choice whose value matches, compared without regard to case.
const Choice* find_choice(const Question& q, std::string_view value);

} // namespace host
