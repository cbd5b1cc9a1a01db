#pragma once
// Reading a desktop entry's Exec key back the way a desktop does, to check
// that what the installer wrote runs the words it meant.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install::testing {

// The Exec key's value read by the Desktop Entry rules: the string escapes
// first, then the quoting, then the field codes, with %f standing for file.
// Empty when the value breaks the rules (a reserved character outside
// quotes, an unterminated quote, an unknown field code).
inline std::optional<std::vector<std::string>> parseExec(std::string_view value, const std::string& file) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        if (next == 's') text += ' ';
        else if (next == 'n') text += '\n';
        else if (next == 't') text += '\t';
        else if (next == 'r') text += '\r';
        else if (next == '\\') text += '\\';
        else return std::nullopt;
    }

    struct Word {
        std::string text;
        bool quoted = false;
    };
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        Word word;
        if (text[i] == '"') {
            word.quoted = true;
            for (++i;; ++i) {
                if (i == text.size()) return std::nullopt;
                if (text[i] == '"') break;
                if (text[i] == '\\') {
                    if (i + 1 == text.size() || std::string_view{"\"`$\\"}.find(text[i + 1]) == std::string_view::npos)
                        return std::nullopt;
                    ++i;
                } else if (std::string_view{"`$"}.find(text[i]) != std::string_view::npos) {
                    return std::nullopt;  // must be escaped inside quotes
                }
                word.text += text[i];
            }
            ++i;
            if (i < text.size() && text[i] != ' ') return std::nullopt;
        } else {
            for (; i < text.size() && text[i] != ' '; ++i) {
                if (std::string_view{"\t\n\"'\\><~|&;$*?#()`"}.find(text[i]) != std::string_view::npos)
                    return std::nullopt;
                word.text += text[i];
            }
        }
        words.push_back(std::move(word));
    }

    std::vector<std::string> arguments;
    for (const Word& word : words) {
        if (!word.quoted && word.text == "%f") {
            arguments.push_back(file);
            continue;
        }
        std::string argument;
        for (std::size_t j = 0; j < word.text.size(); ++j) {
            if (word.text[j] != '%') {
                argument += word.text[j];
            } else if (j + 1 < word.text.size() && word.text[j + 1] == '%') {
                argument += '%';
                ++j;
            } else {
                return std::nullopt;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

// The value of the Exec key of an entry's text.
inline std::string execOf(const std::string& entry) {
    const std::size_t start = entry.find("\nExec=");
    if (start == std::string::npos) return "<no Exec>";
    const std::size_t end = entry.find('\n', start + 1);
    return entry.substr(start + 6, end - start - 6);
}

}  // namespace install::testing
