/*
 * Reads the phonebook's text and finds the entry of a dialled number. Numbers are stored as
 * dialled_number() reduces them, so find_number() can compare plain strings and needs its argument
 * reduced the same way.
 */
#include "machine/serial/phonebook.hpp"

#include "machine/serial/tcp_address.hpp"

#include <cctype>

namespace machine {

namespace {

// Lists the letters in upper case only, so the caller converts first.
bool counts(char c) {
    return std::string_view(" \t-()TPW,@!").find(c) == std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

} // namespace

// For example, "(12) 3-4w" becomes "1234".
std::string dialled_number(std::string_view number) {
    std::string out;
    for (const char c : number) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (counts(u)) out += u;
    }
    return out;
}

std::string parse_phonebook(std::string_view text, std::vector<PhonebookEntry>& out) {
    // Filled aside, so a bad line leaves the caller's phonebook as it was.
    std::vector<PhonebookEntry> book;
    int line_no = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline uses up all the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_no;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(line_no) + ": ";
        // The last blank divides the line, since the number may contain blanks itself.
        const std::size_t blank = line.find_last_of(" \t");
        if (blank == std::string_view::npos) return where + "expected NUMBER HOST:PORT";
        PhonebookEntry entry;
        entry.number = dialled_number(line.substr(0, blank));
        if (entry.number.empty()) return where + "no number before the address";
        if (std::string why = parse_tcp_address(line.substr(blank + 1), entry.address);
            !why.empty())
            return where + why;
        // Compares reduced numbers, so "12-3" and "123" clash.
        if (find_number(book, entry.number) != nullptr)
            return where + "number " + entry.number + " is given twice";
        book.push_back(std::move(entry));
    }
    out = std::move(book);
    return {};
}

// The pointer leads into the book and holds only while the vector is unchanged.
const PhonebookEntry* find_number(const std::vector<PhonebookEntry>& book,
                                  std::string_view number) {
    for (const PhonebookEntry& entry : book)
        if (entry.number == number) return &entry;
    return nullptr;
}

} // namespace machine
