#pragma once
// One hlxdata command's arguments after its name: its positional words, the
// options that take a value (also as "--name=value") and the switches. The
// first mistake found is kept in `error`; the getters then return their
// fallbacks, and the command stops with a usage error once it has asked for
// everything it needs.

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace hlxdata {

class CommandArguments {
public:
    // args is the whole command line, the command's name first. A repeated
    // option keeps its last value; an argument of "-" is a positional word.
    CommandArguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
                     const std::set<std::string>& switches);

    void fail(std::string message);
    bool has(const std::string& name) const { return values_.contains(name); }
    bool given(const std::string& name) const { return switches_.contains(name); }
    std::optional<std::string> value(const std::string& name) const;

    // A whole decimal integer from lowest to highest, at most 32767 (the
    // settings are 16-bit).
    std::int16_t integer(const std::string& name, std::int16_t fallback, int lowest,
                         int highest = 32767);

    // The one data file a command works on.
    std::string file(const std::string& command);

    std::vector<std::string> positional;
    std::string error;

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> switches_;
};

// Writes "hlxdata: message" and the usage text to err; returns the usage
// error's exit status, 2.
int usageError(std::ostream& err, const std::string& message);

}  // namespace hlxdata
