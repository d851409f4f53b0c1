/*
 * Fills the gaps around CLI11's parse: two checks set up before it and the wording of what it
 * throws. refuse_flag_values walks argv on its own, tracking the subcommands named so far, while
 * refuse_empty_values only attaches a validator to the options concerned, which takes effect
 * during the parse. Once that has failed, describe and help_command read from the app how far the
 * parse came. may_be_empty has to be called before cli::parse, as the mark is looked up when the
 * validators are attached.
 */
#include "cli/usage_checks.hpp"

#include "cli/command_line.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace cli::detail {

namespace {

// Name of the validator that serves as the mark: may_be_empty attaches it, marked_may_be_empty
// looks it up.
constexpr const char* MAY_BE_EMPTY = "may-be-empty";

struct Command {
    CLI::App* app;
    std::string name; // "tl5pack mkdist"; "" for the program itself
};

// The app and every subcommand below it.
std::vector<Command> all_commands(CLI::App& app, const std::string& name = "") {
    std::vector<Command> commands{{&app, name}};
    // With a filter CLI11 returns the subcommands defined; without one, only those met in the
    // parse, which has not run yet.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        const std::vector<Command> below =
            all_commands(*sub, (name.empty() ? app.get_name() : name) + " " + sub->get_name());
        commands.insert(commands.end(), below.begin(), below.end());
    }
    return commands;
}

bool is_flag(const CLI::Option* option) {
    return !option->get_positional() && option->get_expected_max() == 0;
}

bool marked_may_be_empty(CLI::Option* option) {
    try {
        // CLI11 throws OptionNotFound when no validator has this name, so the exception is the
        // ordinary "no".
        option->get_validator(MAY_BE_EMPTY);
        return true;
    } catch (const CLI::OptionNotFound&) {
        return false;
    }
}

std::string one_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string command_names(CLI::App& app) {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    return names;
}

bool has_subcommands(CLI::App& app) {
    return !app.get_subcommands([](CLI::App*) { return true; }).empty();
}

struct Found {
    const CLI::Option* option;
    std::string name; // of the command that has it
};

// The innermost command of the chain with the long option --name.
std::optional<Found> find_long(const std::vector<Command>& chain, const std::string& name) {
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        for (const CLI::Option* option : c->app->get_options()) {
            // These names come without their dashes, so the caller strips them first.
            const auto& names = option->get_lnames();
            if (std::find(names.begin(), names.end(), name) != names.end())
                return Found{option, c->name};
        }
    return std::nullopt;
}

} // namespace

void refuse_flag_values(CLI::App& app, int argc, const char* const* argv) {
    // The commands named so far, the innermost last: a flag is looked up
    // there first, as CLI11 would.
    std::vector<Command> chain{{&app, ""}};
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") return;
        if (word.rfind("-", 0) != 0) {
            for (CLI::App* sub : chain.back().app->get_subcommands([](CLI::App*) { return true; }))
                if (sub->check_name(word)) {
                    const std::string& outer = chain.back().name;
                    // The new name is built before push_back can move the elements, so outer is
                    // still valid when it is read.
                    chain.push_back({sub, (outer.empty() ? app.get_name() : outer) + " " + word});
                    break;
                }
            continue;
        }
        const std::size_t eq = word.find('=');
        if (word.rfind("--", 0) != 0 || eq == std::string::npos) continue;
        // For --z404=yes eq is 6, so four characters from position 2 give z404.
        const std::string name = word.substr(2, eq - 2);
        const std::optional<Found> found = find_long(chain, name);
        if (found && is_flag(found->option))
            throw UsageError(word + ": --" + name + " takes no value", found->name);
    }
}

void refuse_empty_values(CLI::App& app) {
    for (const Command& c : all_commands(app))
        for (CLI::Option* option : c.app->get_options([](CLI::Option*) { return true; })) {
            if (is_flag(option) || marked_may_be_empty(option)) continue;
            // A transform runs before the checks, so "" is not judged a bad choice.
            option->transform(CLI::Validator(
                [](std::string& value) { return value.empty() ? "empty value" : ""; }, ""));
        }
}

std::string describe(CLI::App& app, const CLI::ParseError& error) {
    const std::vector<std::string> extra = app.remaining(true);
    if (!extra.empty()) {
        const std::string& word = extra.front();
        // A lone "-" counts as an argument, not as an option.
        if (word.size() > 1 && word[0] == '-') return word + ": no such option";
        // With no subcommand chosen, the word stood where one belongs; once one was chosen, a
        // stray word is an unexpected argument.
        if (has_subcommands(app) && app.get_subcommands().empty())
            return word + ": no such command (the commands are " + command_names(app) + ")";
        return word + ": unexpected argument";
    }
    const std::string what = one_line(error.what());
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && has_subcommands(app) &&
        app.get_subcommands().empty())
        return "a command is required: " + command_names(app);
    // "--os: 1 required TEXT:{dos,os2} missing"
    const std::size_t colon = what.find(": ");
    // The text above becomes "--os needs a value"; the last 8 characters compared are " missing".
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
        colon != std::string::npos && what.size() > 8 &&
        what.compare(what.size() - 8, 8, " missing") == 0)
        return what.substr(0, colon) + " needs a value";
    // "Could not convert: --seq = x"
    constexpr std::string_view CONVERT = "Could not convert: ";
    const std::size_t is = what.find(" = ");
    // The text above becomes "--seq: x is not a valid number".
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr &&
        what.rfind(CONVERT, 0) == 0 && is != std::string::npos)
        return what.substr(CONVERT.size(), is - CONVERT.size()) + ": " + what.substr(is + 3) +
               " is not a valid number";
    return what;
}

std::string help_command(CLI::App& app) {
    std::string command;
    for (CLI::App* at = &app; !at->get_subcommands().empty();) {
        // Follows the first chosen subcommand at each level. The program's name goes in front
        // once, at the first step, so with none chosen the result stays empty.
        at = at->get_subcommands().front();
        command += (command.empty() ? app.get_name() : "") + " " + at->get_name();
    }
    return command;
}

} // namespace cli::detail

namespace cli {

CLI::Option* may_be_empty(CLI::Option* option) {
    // Accepts every value: an empty string means success to CLI11, and only the validator's name
    // matters.
    return option->check(
        CLI::Validator([](std::string&) { return std::string(); }, "", detail::MAY_BE_EMPTY));
}

} // namespace cli
