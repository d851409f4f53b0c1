/*
 * Builds the table of questions, each answer paired with the keystrokes that give it on the
 * screen. The keys are written as short key scripts and parsed when the table is first asked for;
 * the number of Down keys comes from an entry's position in the installer's tables, so a change of
 * their order carries over by itself. find_question and find_choice hand out pointers into
 * existing objects, not copies.
 */
#include "host/questions.hpp"

#include "comms/baud.hpp"
#include "comms/modem_catalogue.hpp"
#include "comms/port_entry.hpp"
#include "destination/destination.hpp"
#include "frontend/key_script.hpp"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

// Keys written as a key script.
std::vector<machine::KeyStroke> keys(const std::string& script) {
    // Only the key of each script item is kept, so the scripts in this table should hold nothing
    // but keys.
    std::vector<machine::KeyStroke> out;
    for (const frontend::ScriptItem& item : frontend::parse_key_script(script))
        out.push_back(item.key);
    return out;
}

// The space after each key lets another name follow directly: two times Down plus "Enter" gives
// "Down Down Enter", and n = 0 leaves "Enter" alone.
std::string repeat(const char* key, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(key) + " ";
    return out;
}

// The kind stays at its default, Choice; notice changes it afterwards.
Question choice(std::string name, std::vector<Choice> choices) {
    Question q;
    q.name = std::move(name);
    q.choices = std::move(choices);
    return q;
}

// The Yes/No chooser starts on No.
Question yes_no(std::string name) {
    return choice(std::move(name), {{"yes", "Yes", keys("Up Enter")}, {"no", "No", keys("Enter")}});
}

// The list starts on its first record.
Question modem() {
    // A record's index is the number of Down keys: the first needs Enter alone, the fourth three
    // times Down.
    std::vector<Choice> choices;
    choices.reserve(MODEM_COUNT);
    for (int i = 0; i < MODEM_COUNT; ++i)
        choices.push_back(
            {modem_catalogue[i].name, modem_catalogue[i].name, keys(repeat("Down", i) + "Enter")});
    return choice("modem", std::move(choices));
}

// Home goes to the first rate wherever the marker starts.
Question baud() {
    std::vector<Choice> choices;
    choices.reserve(BAUD_COUNT);
    for (int i = 0; i < BAUD_COUNT; ++i) {
        const std::string rate = std::to_string(baud_table[i]);
        choices.push_back({rate, rate, keys("Home " + repeat("Down", i) + "Enter")});
    }
    return choice("baud", std::move(choices));
}

// A scheme's letter moves the marker to it, without a beep when it is there.
Question colours() {
    std::vector<Choice> choices;
    for (const char letter : {'A', 'B', 'C', 'D'}) {
        const std::string name(1, letter);
        // The key is sent in lower case, "'a' Enter" for A, while the value keeps its capital.
        const char lower = static_cast<char>(std::tolower(letter));
        choices.push_back({name, name, keys(std::string("'") + lower + "' Enter")});
    }
    return choice("colours", std::move(choices));
}

// Built as a choice of two so that find_choice works on it as well.
Question notice(std::string name) {
    Question q =
        choice(std::move(name), {{"continue", "", keys("Enter")}, {"quit", "", keys("Esc")}});
    q.kind = QuestionKind::Notice;
    return q;
}

Question text(std::string name, int field_width, bool drive_first) {
    Question q;
    q.name = std::move(name);
    q.kind = QuestionKind::Text;
    // One less than the field's width: a width of 20 takes 19 characters.
    q.max_length = field_width - 1;
    q.drive_first = drive_first;
    return q;
}

// Its choices stay empty, so find_choice returns null for it.
Question disk(std::string name) {
    Question q;
    q.name = std::move(name);
    q.kind = QuestionKind::Disk;
    return q;
}

// Names must differ, since find_question returns the first match.
std::vector<Question> make_questions() {
    return {
        yes_no("versions"),
        yes_no("optional"),
        text("destination", DESTINATION_FIELD_WIDTH, true),
        yes_no("overwrite"),
        modem(),
        notice("device-refused"),
        notice("dos-version-only"),
        notice("device-not-found"),
        baud(),
        // The dialing method starts on tone, the invalid-port screen on quit.
        choice("dialing", {{"tone", "Tone dialing", keys("Enter")},
                           {"pulse", "Pulse dialing", keys("Down Enter")}}),
        text("port", PORT_FIELD_WIDTH, false),
        choice("invalid-port", {{"quit", "Quit installation", keys("Enter")},
                                {"new", "Enter a new name", keys("Down Enter")}}),
        colours(),
        disk("disk-1"),
        disk("disk-2"),
        disk("disk-3"),
        disk("disk-4"),
        disk("destination-disk"),
        disk("batch-disk"),
    };
}

// This form of std::equal compares the lengths too, so "Ye" does not match "Yes". The casts are
// needed because tolower is undefined for negative char values.
bool same_text(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

const std::vector<Question>& questions() {
    // Built on the first call and kept until the program ends, so pointers into it stay valid.
    static const std::vector<Question> all = make_questions();
    return all;
}

const Question* find_question(std::string_view name) {
    for (const Question& q : questions())
        if (q.name == name) return &q;
    return nullptr;
}

// Null when nothing matches. The pointer leads into q, which must outlive it.
const Choice* find_choice(const Question& q, std::string_view value) {
    for (const Choice& c : q.choices)
        if (same_text(c.value, value)) return &c;
    return nullptr;
}

} // namespace host
