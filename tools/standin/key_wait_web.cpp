// Inside the page's program the stand-in's standard input is the machine's
// keyboard while a person types on the page; a headless run gives none.
#include "key_wait.hpp"

#include "machine/programs/in_process.hpp"

namespace standin {

bool keyboard_attached() {
    return machine::ProgramInput::attached();
}

void wait_for_key() {
    machine::ProgramInput::read_byte();
}

} // namespace standin
