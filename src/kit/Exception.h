#pragma once
#include <exception>
#include <string>

namespace kit {

// The one error type the layer raises: a message for the default error report.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return "kit::Exception"; }

private:
    std::wstring message_;
};

}  // namespace kit
