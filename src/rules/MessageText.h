#pragma once
#include <string>
#include <string_view>

namespace rules {

// The text the error report shows: the message, with a full stop appended
// when its last character sorts after '.' (letters and digits do; '.', ',',
// ')' and blank do not). An empty message stays empty.
std::wstring ErrorReportText(std::wstring_view message);
// Whether the report appends that full stop to message.
bool TakesFullStop(std::wstring_view message) noexcept;

// printf-style "%s" substitution for the program's fixed error texts:
// every "%s" is replaced by arg, everything else is kept.
std::wstring FormatMessageText(std::wstring_view pattern, std::wstring_view arg);

}  // namespace rules
