#pragma once
#include "kit/sys/Handle.h"

// One copy per log-on session: copies find each other by a named mutex in the
// session's namespace. Held for the life of the process, released with it.
class StartGuard {
public:
    StartGuard() noexcept;
    // True when another copy of the program runs in this session.
    bool AnotherCopyRuns() const noexcept { return anotherCopyRuns_; }

private:
    kit::UniqueHandle mutex_;
    bool anotherCopyRuns_ = false;
};
