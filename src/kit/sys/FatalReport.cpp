/*
 * Builds the fatal message in a fixed stack buffer, shows it and ends the process; the setters
 * only store what that report reads later.
 */
#include "kit/sys/FatalReport.h"

#include <iterator>

#include "rules/MessageText.h"

namespace kit {

namespace {

const wchar_t* reportCaption = nullptr;
bool reportQuiet = false;

}  // namespace

void SetFatalReportCaption(const wchar_t* caption) noexcept
{
    reportCaption = caption;
}

void SetFatalReportQuiet(bool quiet) noexcept
{
    reportQuiet = quiet;
}

void ReportFatal(const wchar_t* message, UINT exitCode) noexcept
{
    // Once only: the report itself may run out of memory too.
    static bool reporting = false;
    if (!reporting && !reportQuiet) {
        reporting = true;
        wchar_t text[64];
        std::size_t n = 0;
        // At most 62 characters are copied, so a full stop at index 62 and the null at 63 still
        // fit in the 64 places.
        for (; message[n] && n + 2 < std::size(text); ++n) text[n] = message[n];
        if (rules::TakesFullStop({message, n})) text[n++] = L'.';
        text[n] = L'\0';
        MessageBoxW(GetActiveWindow(), text, reportCaption, MB_OK | MB_ICONSTOP);
    }
    ExitProcess(exitCode);
}

}  // namespace kit
