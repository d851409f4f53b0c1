#include "console/line_editor.hpp"

#include "console/screen.hpp"
#include "driver/abort.hpp"
#include "platform/question.hpp"

#include <cstring>

namespace {

// State of one edit: the caller's buffer and where it is shown.
struct Field {
    char* text;
    int last; // editable positions 0 .. last-1; text[last] is the NUL
    USHORT row;
    USHORT col0;
    int i; // cursor index, 0 .. len (last when the field is full)
    bool overtype;
};

int length(const Field& f) {
    int n = 0;
    while (n < f.last && f.text[n] != FILL_CHAR) ++n;
    return n;
}

// Every position is written as one cell, so a '%' or a dot shows as itself.
void show(const Field& f) {
    const BYTE attr = ScreenAttrs::BRIGHT;
    VioWrtCharStrAtt(f.text, static_cast<USHORT>(f.last), f.row, f.col0, &attr, 0);
}

void place_cursor(const Field& f) {
    VioSetCurPos(f.row, static_cast<USHORT>(f.col0 + f.i), 0);
}

void set_shape(const Field& f) {
    VioSetCurType(f.overtype ? &cursor_shapes.block : &cursor_shapes.normal, 0);
}

// Removes the character at pos; the rest moves left and the last editable
// position becomes a dot.
void delete_at(Field& f, int pos) {
    std::memmove(f.text + pos, f.text + pos + 1, static_cast<std::size_t>(f.last - 1 - pos));
    f.text[f.last - 1] = FILL_CHAR;
}

void extended_key(Field& f, BYTE scan) {
    const int len = length(f);
    // On a dot, or after the end of a full field: nothing under the cursor.
    const bool past_text = f.i >= len;
    switch (scan) {
    case Key::INS:
        f.overtype = !f.overtype;
        set_shape(f);
        return;
    case Key::DEL:
        if (past_text) {
            beep();
            return;
        }
        delete_at(f, f.i);
        show(f);
        return;
    case Key::RIGHT:
        if (past_text) {
            beep();
            return;
        }
        ++f.i;
        break;
    case Key::LEFT:
        if (f.i == 0) {
            beep();
            return;
        }
        --f.i;
        break;
    case Key::HOME: f.i = 0; break;
    case Key::END:
        if (f.i == f.last) {
            beep();
            return;
        }
        f.i = len;
        break;
    default: beep(); return;
    }
    place_cursor(f);
}

void backspace(Field& f) {
    if (f.i == 0) {
        beep();
        return;
    }
    delete_at(f, f.i - 1);
    --f.i;
    show(f);
    place_cursor(f);
}

void type_char(Field& f, char c) {
    // A typed 07h would be taken for an empty position and split the text.
    if (c == FILL_CHAR) {
        beep();
        return;
    }
    if (f.i == 0) std::memset(f.text, FILL_CHAR, static_cast<std::size_t>(f.last));
    const int len = length(f);
    if (f.i < f.last && f.text[f.i] == FILL_CHAR) {
        f.text[f.i] = c;
    } else if (len == f.last) {
        if (!f.overtype || f.i == f.last) {
            beep();
            return;
        }
        f.text[f.i] = c;
    } else {
        if (!f.overtype)
            std::memmove(f.text + f.i + 1, f.text + f.i, static_cast<std::size_t>(len - f.i));
        f.text[f.i] = c;
    }
    ++f.i;
    show(f);
    place_cursor(f);
}

} // namespace

void edit_line(char* buffer, std::uint16_t width, const char* question) {
    if (width == 0) return;
    name_question(question);
    Field f{buffer, width - 1, 0, 0, 0, false};
    VioGetCurPos(&f.row, &f.col0, 0);

    int proposal = 0;
    while (proposal < f.last && buffer[proposal] != '\0') ++proposal;
    const BYTE attr = ScreenAttrs::BRIGHT;
    VioWrtCharStrAtt(buffer, static_cast<USHORT>(proposal), f.row, f.col0, &attr, 0);
    std::memset(buffer + proposal, FILL_CHAR, static_cast<std::size_t>(f.last - proposal));
    buffer[f.last] = '\0';

    KBDINFO status{};
    status.cb = sizeof status;
    KbdGetStatus(&status, 0);
    // Insert toggle on with no other shift or lock bit means overtype.
    f.overtype = status.fsState == KBD_INSERT_ON;
    set_shape(f);

    for (;;) {
        KBDKEYINFO key{};
        KbdCharIn(&key, IO_WAIT, 0);
        if (key.chChar == '\r') break;
        show(f);
        switch (key.chChar) {
        case 0x00:
        case 0xE0: extended_key(f, key.chScan); break;
        case 27: abort_install(AbortReason::USER_STOP);
        case '\t': beep(); break;
        case '\b': backspace(f); break;
        default: type_char(f, static_cast<char>(key.chChar)); break;
        }
    }

    char* end =
        static_cast<char*>(std::memchr(buffer, FILL_CHAR, static_cast<std::size_t>(f.last)));
    if (end != nullptr) *end = '\0';
}
