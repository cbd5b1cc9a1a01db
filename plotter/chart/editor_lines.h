#pragma once
// The editor's list without a window: its lines in a vector, up to a
// capacity, and a single selection. The Qt list keeps its lines in one of
// these and adds only the notifications its view needs; tests and the
// benchmarks use it as it is.

#include <algorithm>
#include <string>
#include <vector>

#include "plotter/chart/data_editor.h"

namespace plotter {

class EditorLines final : public EditorList {
public:
    // The list takes at most `capacity` lines; by default as many as the
    // store can index.
    explicit EditorLines(int capacity = kMaxRecords) : capacity_(std::max(capacity, 0)) {}

    int capacity() const { return capacity_; }
    const std::vector<std::string>& lines() const { return lines_; }

    int count() const override { return static_cast<int>(lines_.size()); }
    std::string line(int index) const override {
        return valid(index) ? lines_[static_cast<std::size_t>(index)] : std::string();
    }

    int setLines(std::vector<std::string> lines) override {
        if (lines.size() > static_cast<std::size_t>(capacity_))
            lines.resize(static_cast<std::size_t>(capacity_));
        lines_ = std::move(lines);
        selection_ = -1;
        return count();
    }
    bool appendLine(std::string line) override {
        if (count() >= capacity_) return false;
        lines_.push_back(std::move(line));
        return true;
    }
    int insertLines(int index, const std::string& line, int copies) override {
        const int taken = std::clamp(std::min(copies, capacity_ - count()), 0, copies);
        if (index < 0 || index > count() || taken == 0) return 0;
        lines_.insert(lines_.begin() + index, static_cast<std::size_t>(taken), line);
        if (selection_ >= index) selection_ += taken;
        return taken;
    }
    void replaceLine(int index, std::string line) override {
        if (valid(index)) lines_[static_cast<std::size_t>(index)] = std::move(line);
    }
    int removeLines(int index, int lines) override {
        if (index < 0 || index >= count() || lines <= 0) return 0;
        const int gone = std::min(lines, count() - index);
        lines_.erase(lines_.begin() + index, lines_.begin() + index + gone);
        if (selection_ >= index + gone)
            selection_ -= gone;
        else if (selection_ >= index)
            selection_ = -1;
        return gone;
    }

    int selection() const override { return selection_; }
    void select(int index) override { selection_ = valid(index) ? index : -1; }

private:
    bool valid(int index) const { return index >= 0 && index < count(); }

    int capacity_;
    std::vector<std::string> lines_;
    int selection_ = -1;
};

}  // namespace plotter
