#pragma once
// A wait cursor for tests: writes down "wait" and "arrow" in the order they
// were asked for, so that a test sees the arrow come back on every path.

#include <string>
#include <vector>

#include "platform/wait_cursor.h"

namespace platform {

class RecordingWaitCursor final : public WaitCursor {
public:
    void showWait() override {
        events_.push_back("wait");
        waiting_ = true;
    }
    void showArrow() override {
        events_.push_back("arrow");
        waiting_ = false;
    }

    const std::vector<std::string>& events() const { return events_; }
    // True while the last request was for the wait cursor.
    bool waiting() const { return waiting_; }
    void clear() { events_.clear(); }

private:
    std::vector<std::string> events_;
    bool waiting_ = false;
};

}  // namespace platform
