#pragma once
#include <string>
#include <utility>

namespace kit {

// What a step that can fail gives back: done, or failed with the message for
// the error report. The program has no exceptions: a handler that gets a
// failed Status skips its remaining steps and hands it on, and the layer
// reports it where the event came from (Application::Report).
class [[nodiscard]] Status {
public:
    Status() noexcept = default;  // done
    static Status Failed(std::wstring message) { return Status(std::move(message)); }

    bool Ok() const noexcept { return ok_; }
    explicit operator bool() const noexcept { return ok_; }
    const std::wstring& Message() const noexcept { return message_; }

private:
    explicit Status(std::wstring message) : message_(std::move(message)), ok_(false) {}
    std::wstring message_;
    bool ok_ = true;
};

}  // namespace kit
