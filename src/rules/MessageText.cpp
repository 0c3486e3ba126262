#include "MessageText.h"

namespace rules {

std::wstring ErrorReportText(std::wstring_view message)
{
    std::wstring text(message);
    if (TakesFullStop(message)) text += L'.';
    return text;
}

bool TakesFullStop(std::wstring_view message) noexcept
{
    // A plain code-unit comparison: what matters is the character's value,
    // not whether the locale calls it punctuation.
    return !message.empty() && message.back() > L'.';
}

std::wstring FormatMessageText(std::wstring_view pattern, std::wstring_view arg)
{
    std::wstring text;
    text.reserve(pattern.size() + arg.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] == L's') {
            text += arg;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace rules
