#pragma once
// The wait cursor as the application's override cursor.

#include "platform/wait_cursor.h"

namespace platform {

// showWait() and showArrow() pair up: every showWait() pushes one override
// cursor and the next showArrow() pops it, so a nested scope leaves the outer
// wait cursor in place. showArrow() without a pending showWait() does nothing.
class QtWaitCursor final : public WaitCursor {
public:
    void showWait() override;
    void showArrow() override;
    int depth() const { return depth_; }

private:
    int depth_ = 0;
};

}  // namespace platform
