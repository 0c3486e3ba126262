#include "CommandLine.h"

namespace rules {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine)
{
    std::vector<std::wstring> args;
    if (commandLine.empty()) return args;

    const std::size_t n = commandLine.size();
    std::size_t i = 0;

    // The program name knows no escapes: a quoted one runs to the next quote
    // (paths hold backslashes, never quotes), otherwise to the first blank.
    std::wstring program;
    if (commandLine[0] == L'"') {
        for (i = 1; i < n && commandLine[i] != L'"'; ++i) program += commandLine[i];
        if (i < n) ++i;
    } else {
        for (; i < n && !IsBlank(commandLine[i]); ++i) program += commandLine[i];
    }
    args.push_back(std::move(program));

    while (true) {
        while (i < n && IsBlank(commandLine[i])) ++i;
        if (i >= n) break;

        std::wstring arg;
        bool quoted = false;
        while (i < n && (quoted || !IsBlank(commandLine[i]))) {
            const wchar_t c = commandLine[i];
            if (c == L'\\') {
                std::size_t backslashes = 0;
                while (i < n && commandLine[i] == L'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < n && commandLine[i] == L'"') {
                    arg.append(backslashes / 2, L'\\');
                    if (backslashes % 2 == 1) {
                        arg += L'"';
                        ++i;
                    }
                    // An even run leaves the quote to act as a delimiter below.
                } else {
                    arg.append(backslashes, L'\\');
                }
            } else if (c == L'"') {
                // Inside quotes "" is one literal quote and quoting goes on, as
                // in the C runtimes since 2008 (older ones ended quoting there).
                if (quoted && i + 1 < n && commandLine[i + 1] == L'"') {
                    arg += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += c;
                ++i;
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

bool StartsIntoTray(std::wstring_view commandLine)
{
    const std::vector<std::wstring> args = SplitCommandLine(commandLine);
    return args.size() >= 2 && args[1] == L"a";
}

std::wstring TrayStartCommand(std::wstring_view exePath)
{
    std::wstring command = L"\"";
    command += exePath;
    command += L"\" a";
    return command;
}

}  // namespace rules
