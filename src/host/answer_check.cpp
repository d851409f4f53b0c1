/*
 * Turns the text of an answer file into keystrokes for the installer's questions, gathering
 * problems as findings instead of stopping at the first. check_answers takes the parsed lines in
 * file order, sets aside unknown and repeated names, and passes the others to a resolver chosen by
 * the kind of question. A resolver fills either the answer or `why`. The group answer for disks is
 * held back until the last line is read, because a later line may still answer one disk prompt by
 * itself.
 */
#include "host/answer_check.hpp"

#include "comms/modem_catalogue.hpp"
#include "frontend/cp437.hpp"
#include "frontend/key_script.hpp"
#include "host/questions.hpp"
#include "machine/keymap.hpp"

#include <cctype>
#include <charconv>
#include <cstring>
#include <map>

namespace host {

namespace {

using frontend::Answer;

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string names_of(const Question& q) {
    std::string out;
    for (const Choice& c : q.choices) out += (out.empty() ? "" : ", ") + c.value;
    return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts, A9
// masks to 0x80 and does not, so the result is 1.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The answer to one question, or why its value cannot be one.
struct Resolved {
    Answer answer;
    // Empty when the value resolved. check_answers tests this alone, so a resolver that refuses a
    // value must set it.
    std::string why;
};

// Serves notices as well as choices. The value must match a choice known to find_choice, and the
// keys to press are copied from that choice.
Resolved resolve_choice(const Question& q, const AnswerLine& line) {
    Resolved r;
    const Choice* c = find_choice(q, line.value);
    if (c == nullptr) {
        if (q.name == "modem")
            r.why = quoted(line.value) + " is no modem of the list";
        else if (q.name == "baud")
            r.why = line.value + " is no rate the list offers (" + names_of(q) + ")";
        else
            r.why = quoted(line.value) + " is none of " + names_of(q);
        return r;
    }
    r.answer.keys = c->keys;
    return r;
}

Resolved resolve_text(const Question& q, const AnswerLine& line) {
    Resolved r;
    const std::string& v = line.value;
    // The first test that fails gives the reason. The length limit counts characters, not bytes,
    // and the size test must stay ahead of v[0] and v[1]. The cast is there because isalpha is
    // undefined for a negative char.
    if (v.empty()) {
        r.why = "needs a text";
    } else if (characters(v) > static_cast<std::size_t>(q.max_length)) {
        r.why = quoted(v) + " is longer than the " + std::to_string(q.max_length) +
                " characters the field takes";
    } else if (q.drive_first &&
               (v.size() < 2 || !std::isalpha(static_cast<unsigned char>(v[0])) || v[1] != ':')) {
        r.why = quoted(v) + " does not begin with a drive letter and a colon";
    } else {
        try {
            r.answer.keys = frontend::keys_for_text(v);
            // The text is followed by Enter, so the answer's keys also close the field.
            r.answer.keys.push_back(machine::keys::ENTER);
        } catch (const frontend::KeyScriptError&) {
            r.why = quoted(v) + " holds a character that no key types";
        }
    }
    return r;
}

Resolved resolve_disk(const AnswerLine& line, const AnswerContext& ctx) {
    Resolved r;
    // Whatever disk is chosen, the prompt is answered with Enter; the cases below only decide what
    // happens to the drive.
    r.answer.keys = {machine::keys::ENTER};
    r.answer.drive = ctx.start_drive;
    const std::string drive = std::string(1, ctx.start_drive) + ":";
    // Three spellings are accepted. Another mix of case, such as "aUTO", falls through to the
    // number test and is refused there.
    if (line.value == "auto" || line.value == "AUTO" || line.value == "Auto") {
        // A drive that takes no disks leaves only Enter to press.
        if (ctx.start_disks >= 0) r.answer.disk_kind = Answer::Disk::Next;
        return r;
    }
    // A number is accepted only under the name of a single disk question, since the group line may
    // stand for several prompts.
    if (line.name == ALL_DISKS) {
        r.why = "only auto answers every disk prompt at once";
        return r;
    }
    // from_chars reports failure through ec and leaves n at 0. Comparing `at` with `end` refuses a
    // number with something after it, such as "2x".
    int n = 0;
    const char* end = line.value.data() + line.value.size();
    const auto [at, ec] = std::from_chars(line.value.data(), end, n);
    if (ctx.start_disks < 0) {
        r.why = "drive " + drive + " takes no disks: only auto";
    } else if (ec != std::errc{} || at != end || n < 1 || n > ctx.start_disks) {
        r.why = quoted(line.value) + " is neither auto nor a disk of drive " + drive + " (1 to " +
                std::to_string(ctx.start_disks) + ")";
    } else {
        r.answer.disk_kind = Answer::Disk::Given;
        // Disks are counted from 1 in the file and from 0 in the answer: with five disks, "5"
        // becomes 4 and "6" is refused.
        r.answer.disk = n - 1;
    }
    return r;
}

Resolved resolve(const Question& q, const AnswerLine& line, const AnswerContext& ctx) {
    switch (q.kind) {
    case QuestionKind::Choice:
    case QuestionKind::Notice: return resolve_choice(q, line);
    case QuestionKind::Text: return resolve_text(q, line);
    case QuestionKind::Disk: return resolve_disk(line, ctx);
    }
    return {};
}

std::string all_names() {
    std::string out;
    for (const Question& q : questions()) out += q.name + ", ";
    return out + std::string(ALL_DISKS);
}

// The questions every installation asks, and those its modem adds.
std::vector<std::pair<std::string, std::string>>
asked_by_all(const std::map<std::string, AnswerLine>& given, const AnswerContext& ctx) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* name : {"versions", "optional", "destination", "modem"})
        out.emplace_back(name, "every installation asks it");
    if (!ctx.monochrome)
        out.emplace_back("colours", "every installation on a colour display asks it");
    const auto m = given.find("modem");
    // The remaining questions depend on the modem's record, so without a modem answer there is
    // nothing to add.
    if (m == given.end()) return out;
    // Dereferenced without a test: the question list must keep a question named "modem".
    const Question& q = *find_question("modem");
    const Choice* c = find_choice(q, m->second.value);
    // An unknown modem already has its own finding from resolve_choice.
    if (c == nullptr) return out;
    // The position of the choice serves as the index into modem_catalogue, so the modem question
    // must list its choices in the catalogue's order. The third choice reads record 2.
    const ModemRecord& record = modem_catalogue[c - q.choices.data()];
    const std::string because = "the modem " + quoted(record.name) + " asks it";
    // A rate of 0 in the column of the system being installed means that the record settles no
    // rate, and the question is asked.
    if ((ctx.os2 ? record.os2_baud : record.dos_baud) == 0) out.emplace_back("baud", because);
    if (record.dial_rule == Ask) out.emplace_back("dialing", because);
    if (std::strcmp(record.port_text, "RP") == 0) out.emplace_back("port", because);
    return out;
}

} // namespace

CheckedAnswers check_answers(const std::string& file, std::string_view text,
                             const AnswerContext& ctx, bool every_question) {
    CheckedAnswers out;
    out.answers.file = file;
    ParsedAnswerFile parsed = parse_answer_file(text);
    std::vector<Finding> findings = std::move(parsed.findings);
    std::map<std::string, AnswerLine> given;
    std::optional<Answer> all_disks;
    for (const AnswerLine& line : parsed.lines) {
        // The group name is handled apart from the question list, so q stays null for it and must
        // not be dereferenced.
        const bool group = line.name == ALL_DISKS;
        const Question* q = group ? nullptr : find_question(line.name);
        if (q == nullptr && !group) {
            findings.push_back(
                {line.line, line.name, "no such question (the names: " + all_names() + ")"});
            continue;
        }
        // The first answer stands; a repeated line is reported and never resolved.
        if (const auto twice = given.find(line.name); twice != given.end()) {
            findings.push_back(
                {line.line, line.name,
                 "answered twice (first on line " + std::to_string(twice->second.line) + ")"});
            continue;
        }
        // Recorded before the value is resolved. A line with a bad value therefore still counts as
        // given: it is not reported again as unanswered, and the group answer does not take its
        // place.
        given.emplace(line.name, line);
        Resolved r = group ? resolve_disk(line, ctx) : resolve(*q, line, ctx);
        if (!r.why.empty()) {
            findings.push_back({line.line, line.name, r.why});
            continue;
        }
        r.answer.question = line.name;
        // Names the place the answer came from, with the line written anew, for example "my.txt:3:
        // baud = 9600" however the blanks stood in the file.
        r.answer.source =
            file + ":" + std::to_string(line.line) + ": " + answer_file_line(line.name, line.value);
        r.answer.source.pop_back(); // the line end
        if (group)
            all_disks = std::move(r.answer);
        else
            out.answers.list.push_back(std::move(r.answer));
    }
    // `disks` answers each disk prompt that has no answer of its own.
    if (all_disks)
        for (const Question& q : questions())
            if (q.kind == QuestionKind::Disk && given.count(q.name) == 0) {
                // A copy for each prompt, since the group answer may serve several. Its source
                // still points at the group's line.
                Answer a = *all_disks;
                a.question = q.name;
                out.answers.list.push_back(std::move(a));
            }
    // The parser's findings were put in first, so those of the loop above must be merged in by
    // line. This has to happen before the unanswered questions are added: their line is 0, and
    // sorting would move them to the top.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    if (every_question)
        for (const auto& [name, because] : asked_by_all(given, ctx))
            if (given.count(name) == 0)
                findings.push_back({0, name, "not answered, and " + because});
    for (const Finding& f : findings) out.findings.push_back(finding_line(file, f));
    return out;
}

} // namespace host
