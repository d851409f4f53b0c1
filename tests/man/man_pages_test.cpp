// The manual pages as mandoc reads them: its lint finds nothing to say, and
// every option that a program's --help lists is in the program's page, so
// that options added later cannot leave the pages behind.
#include "support/fat_tools.hpp"
#include "support/temp_dir.hpp"
#include "support/tool_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tl5test::run_external;

namespace {

const char* const PROGRAMS[] = {"tl5ins", "tl5pack", "tl5prog", "tl5shot"};

std::string page_of(const std::string& program) {
    return TL5_SOURCE_DIR "/docs/man/" + program + ".1";
}

bool mandoc_runs() {
    return run_external({"sh", "-c", "command -v mandoc && command -v makewhatis"}).status == 0;
}

// The option names (-h, --help) that the help text lists at the start of
// its option lines, and the commands under "Subcommands:".
struct Listed {
    std::set<std::string> options;
    std::vector<std::string> commands;
};

Listed listed_in(const std::string& help) {
    Listed out;
    const std::regex option_line(R"(^ {2,8}(-[A-Za-z0-9](?:,--[a-z0-9-]+)?|--[a-z0-9-]+)\b)");
    const std::regex command_line("^[a-z]+$");
    std::istringstream lines(help);
    bool commands = false;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, option_line)) {
            std::istringstream names(m[1].str());
            for (std::string name; std::getline(names, name, ',');) out.options.insert(name);
        }
        if (line == "Subcommands:") commands = true;
        if (commands && std::regex_match(line, command_line)) out.commands.push_back(line);
    }
    return out;
}

// The page as a reader sees it: mandoc's rendering, its bold and underline
// (overstrikes) taken out.
std::string text_of_page(const std::string& program) {
    const std::string text =
        run_external({"mandoc", "-T", "ascii", "-O", "width=250", page_of(program)}).out;
    return std::regex_replace(text, std::regex(".\b"), "");
}

std::set<std::string> words_in(const std::string& text) {
    std::set<std::string> words;
    const std::regex word("[A-Za-z0-9+-]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it)
        words.insert(it->str());
    return words;
}

// With the four pages in a manual tree of their own, so that their
// references to each other are found and nothing of the host's manuals
// counts.
TEST(ManPages, MandocLintReportsNothing) {
    ASSERT_TRUE(mandoc_runs()) << "mandoc is missing (scripts/deps.sh installs it)";
    tl5test::TempDir tree;
    tree.mkdir("man1");
    std::vector<std::string> lint = {"env",  "MANPATH=" + tree.path(), "mandoc", "-T", "lint", "-W",
                                     "style"};
    for (const char* program : PROGRAMS) {
        const std::string copy = tree / ("man1/" + std::string(program) + ".1");
        fs::copy_file(page_of(program), copy);
        lint.push_back(copy);
    }
    ASSERT_EQ(run_external({"makewhatis", tree.path()}).status, 0);
    const auto r = run_external(lint);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(ManPages, EveryOptionOfTheHelpIsInThePage) {
    ASSERT_TRUE(mandoc_runs()) << "mandoc is missing (scripts/deps.sh installs it)";
    for (const char* program : PROGRAMS) {
        const std::set<std::string> page = words_in(text_of_page(program));
        ASSERT_GT(page.size(), 100u) << program << ": the page does not render";
        const auto help = tl5test::run_tool(program, {"--help"});
        ASSERT_EQ(help.status, 0) << program;
        Listed listed = listed_in(help.out);
        EXPECT_GT(listed.options.size(), 1u) << program;
        for (const std::string& command : listed.commands) {
            EXPECT_EQ(page.count(command), 1u)
                << program << ": the command " << command << " is not in its page";
            const Listed more = listed_in(tl5test::run_tool(program, {command, "--help"}).out);
            listed.options.insert(more.options.begin(), more.options.end());
        }
        for (const std::string& option : listed.options)
            EXPECT_EQ(page.count(option), 1u) << program << ": " << option << " is not in its page";
    }
}

// The statuses that --help lists ("  64    unusable ...") are those of the
// page's EXIT STATUS.
TEST(ManPages, EveryExitStatusOfTheHelpIsInThePage) {
    ASSERT_TRUE(mandoc_runs()) << "mandoc is missing (scripts/deps.sh installs it)";
    const std::regex status_line(R"(^  ([0-9]+(?:\+N)?) )");
    for (const char* program : PROGRAMS) {
        const std::string page = text_of_page(program);
        const std::size_t from = page.find("\nEXIT STATUS\n");
        ASSERT_NE(from, std::string::npos) << program;
        const std::size_t to = page.find("\nEXAMPLES\n", from);
        const std::set<std::string> listed = words_in(page.substr(from, to - from));
        const std::string help = tl5test::run_tool(program, {"--help"}).out;
        std::istringstream lines(help.substr(help.find("Exit status:")));
        int statuses = 0;
        for (std::string line; std::getline(lines, line) && !line.empty();) {
            std::smatch m;
            if (!std::regex_search(line, m, status_line)) continue;
            ++statuses;
            EXPECT_EQ(listed.count(m[1].str()), 1u)
                << program << ": status " << m[1] << " is not in its page";
        }
        EXPECT_GE(statuses, 3) << program;
    }
}

} // namespace
