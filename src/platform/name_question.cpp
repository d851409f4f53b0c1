/*
 * Stores the current question's name on the bound machine's keyboard.
 */
#include "machine/machine.hpp"
#include "platform/process.hpp"
#include "platform/question.hpp"

void name_question(const char* name) {
    platform::current_machine().keyboard.question = name;
}
