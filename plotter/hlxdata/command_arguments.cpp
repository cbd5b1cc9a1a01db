/*
 * Sorts a command's words into positionals, switches and options with values, then converts them
 * on request. Nothing here throws or prints on bad input: the first failure stays in error, while
 * the readers return a fallback or an empty string. Only error tells such a result from a real
 * one, so test it after the last read.
 */
#include "plotter/hlxdata/command_arguments.h"

#include <charconv>
#include <system_error>

#include "plotter/hlxdata/hlxdata_command.h"

namespace hlxdata {

CommandArguments::CommandArguments(const std::vector<std::string>& args,
                                   const std::set<std::string>& valued,
                                   const std::set<std::string>& switches) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" counts as positional; "-5" is taken for an option unless it follows one that
        // consumes it.
        if (arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (switches.contains(arg)) {
            switches_.insert(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--a=b=c" gives "--a" the value "b=c", and "--a=" gives an
        // empty value.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        if (!valued.contains(name)) {
            fail("unknown option " + name);
            return;
        }
        if (!inlineValue && i + 1 >= args.size()) {
            fail("option " + name + " needs a value");
            return;
        }
        // The next word is taken even if it starts with '-'; a repeated option keeps its last
        // value.
        values_[name] = inlineValue ? *inlineValue : args[++i];
    }
}

void CommandArguments::fail(std::string message) {
    if (error.empty()) error = std::move(message);
}

std::optional<std::string> CommandArguments::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::int16_t CommandArguments::integer(const std::string& name, std::int16_t fallback, int lowest,
                                       int highest) {
    auto text = value(name);
    if (!text) return fallback;
    long number = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), number);
    // The end check rejects "12x", which from_chars alone would read as 12.
    if (ec != std::errc() || end != text->data() + text->size() || text->empty()) {
        fail(name + " needs a whole number, not \"" + *text + "\"");
        return fallback;
    }
    if (number < lowest || number > highest) {
        fail(name + " must be from " + std::to_string(lowest) + " to " + std::to_string(highest));
        return fallback;
    }
    // Keeps the number only if the caller's bounds lie within 16 bits.
    return static_cast<std::int16_t>(number);
}

std::string CommandArguments::file(const std::string& command) {
    if (positional.size() == 1) return positional.front();
    fail(command + " needs exactly one data file");
    return {};
}

int usageError(std::ostream& err, const std::string& message) {
    err << "hlxdata: " << message << '\n' << usageText();
    return 2;
}

}  // namespace hlxdata
