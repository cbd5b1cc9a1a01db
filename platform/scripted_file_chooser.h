#pragma once
// A file chooser for tests: answers from a queue the test fills and writes
// down the options of every call. An empty queue answers as a cancelled
// chooser does (nothing). The same queue serves open and save.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_chooser.h"

namespace platform {

class ScriptedFileChooser final : public FileChooser {
public:
    enum class Kind { Open, Save };
    struct Call {
        Kind kind = Kind::Open;
        FileChooserOptions options;
    };

    // The next answer: a path, or std::nullopt for Cancel.
    void pushAnswer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }

    std::optional<std::string> chooseOpen(const FileChooserOptions& options) override {
        return next(Kind::Open, options);
    }
    std::optional<std::string> chooseSave(const FileChooserOptions& options) override {
        return next(Kind::Save, options);
    }

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t pendingAnswers() const { return answers_.size(); }

private:
    std::optional<std::string> next(Kind kind, const FileChooserOptions& options) {
        calls_.push_back({kind, options});
        if (answers_.empty()) return std::nullopt;
        std::optional<std::string> answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }

    std::deque<std::optional<std::string>> answers_;
    std::vector<Call> calls_;
};

}  // namespace platform
