#pragma once
// The hourglass shown during long operations (reading, saving, averaging).

namespace platform {

class WaitCursor {
public:
    virtual ~WaitCursor() = default;
    virtual void showWait() = 0;   // the system wait cursor
    virtual void showArrow() = 0;  // back to the standard arrow
};

// A cursor that shows nothing, for tools without a screen.
class NoWaitCursor final : public WaitCursor {
public:
    void showWait() override {}
    void showArrow() override {}
};

// Shows the wait cursor for a scope and the arrow when it ends, on every path.
class WaitCursorScope {
public:
    explicit WaitCursorScope(WaitCursor& cursor) : cursor_(cursor) { cursor_.showWait(); }
    ~WaitCursorScope() { cursor_.showArrow(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    WaitCursor& cursor_;
};

}  // namespace platform
