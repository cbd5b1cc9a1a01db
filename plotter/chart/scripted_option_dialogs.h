#pragma once
// Option dialogs for tests: every dialog shown is written down with what it
// was opened with, and answered from a queue the test fills. An empty queue
// answers Cancel. One queue serves all dialog kinds, so that a test states
// the answers in the order the dialogs appear.

#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "plotter/chart/option_commands.h"

namespace plotter {

class ScriptedOptionDialogs final : public OptionDialogs {
public:
    enum class Kind { Number, Grid, Colour };
    struct Call {
        Kind kind = Kind::Number;
        int commandId = 0;           // Number: the dialog's command
        int number = 0;              // Number: the value it opened with
        GridResolution grid;         // Grid: the choices it opened with
        platform::Color colour = 0;  // Colour: the colour it started at
        CustomColors customColors{};  // Colour: the custom colours it offered
        bool look3D = false;
    };

    struct Cancel {};
    struct ColourAnswer {
        std::optional<platform::Color> colour;  // nothing: Cancel
        int customSlot = -1;                    // a custom colour the user made, or -1
        platform::Color customValue = 0;
    };
    using Answer = std::variant<Cancel, int, GridResolution, ColourAnswer>;

    // The next answer: Cancel{}, a number, grid choices or a colour answer.
    // An answer of the wrong kind for the dialog that comes is a test error.
    void push(Answer answer) { answers_.push_back(std::move(answer)); }

    bool editNumber(const NumberDialogSpec& spec, int& value, bool look3D) override {
        Call call;
        call.kind = Kind::Number;
        call.commandId = spec.commandId;
        call.number = value;
        call.look3D = look3D;
        calls_.push_back(call);
        const Answer answer = next();
        if (std::holds_alternative<Cancel>(answer)) return false;
        value = std::get<int>(answer);
        return true;
    }

    bool editGridResolution(GridResolution& choice, bool look3D) override {
        Call call;
        call.kind = Kind::Grid;
        call.grid = choice;
        call.look3D = look3D;
        calls_.push_back(call);
        const Answer answer = next();
        if (std::holds_alternative<Cancel>(answer)) return false;
        choice = std::get<GridResolution>(answer);
        return true;
    }

    std::optional<platform::Color> chooseColor(platform::Color initial, CustomColors& custom,
                                               bool look3D) override {
        Call call;
        call.kind = Kind::Colour;
        call.colour = initial;
        call.customColors = custom;
        call.look3D = look3D;
        calls_.push_back(call);
        const Answer answer = next();
        if (std::holds_alternative<Cancel>(answer)) return std::nullopt;
        const ColourAnswer& colour = std::get<ColourAnswer>(answer);
        if (colour.customSlot >= 0) {
            custom.at(static_cast<std::size_t>(colour.customSlot)) = colour.customValue;
        }
        return colour.colour;
    }

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t pendingAnswers() const { return answers_.size(); }

private:
    Answer next() {
        if (answers_.empty()) return Cancel{};
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }

    std::deque<Answer> answers_;
    std::vector<Call> calls_;
};

}  // namespace plotter
