#pragma once
// Letter-case operations on ASCII letters only. Names in profile files,
// scripts and registrations compare this way so that the result never
// depends on the user's locale, and UTF-8 bytes pass through untouched.

#include <string>
#include <string_view>

namespace platform {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

inline std::string asciiLowerCased(std::string_view text) {
    std::string out{text};
    for (char& c : out) c = asciiLower(c);
    return out;
}

inline std::string asciiUpperCased(std::string_view text) {
    std::string out{text};
    for (char& c : out) c = asciiUpper(c);
    return out;
}

}  // namespace platform
