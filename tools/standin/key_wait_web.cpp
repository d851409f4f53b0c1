// Inside the page's program the stand-in's standard input is the machine's
// keyboard as the host hands it to the programs it starts: a person's keys,
// or a script's at the key waits the program announces on its output. A
// headless run with no key left gives none.
#include "key_wait.hpp"

#include "machine/programs/in_process.hpp"

namespace standin {

bool keyboard_attached() {
    return machine::ProgramInput::attached();
}

bool machine_keyboard() {
    return true;
}

std::string read_key() {
    const int c = machine::ProgramInput::read_byte();
    if (c < 0) return {};
    std::string key(1, static_cast<char>(c));
    // A key without a character comes as 0 and its scan code.
    if (c == 0) {
        const int scan = machine::ProgramInput::read_byte();
        if (scan >= 0) key += static_cast<char>(scan);
    }
    return key;
}

std::string read_typed() {
    std::string typed;
    while (machine::ProgramInput::ready())
        typed += static_cast<char>(machine::ProgramInput::read_byte());
    return typed;
}

RawKeyboard::RawKeyboard() = default;

RawKeyboard::~RawKeyboard() = default;

} // namespace standin
