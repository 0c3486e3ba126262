#pragma once
#include <windows.h>

namespace kit {

// The report of a fault no step can recover from (memory exhausted, a misuse
// of the standard library; see Memory.h): the message, with the full stop of
// the default error report, in a message box owned by the active window with
// the stop icon, then the process ends with exitCode. It takes no memory, as
// it may be reporting that there is none: its caption is handed over
// beforehand. The settings file is saved in one step, so ending here never
// leaves it broken.
[[noreturn]] void ReportFatal(const wchar_t* message, UINT exitCode) noexcept;

// The caption: the program's title, which the application takes at start.
// Kept, not copied, so it must last as long as the process; until it is set
// the box has Windows' default caption.
void SetFatalReportCaption(const wchar_t* caption) noexcept;
// While Windows ends the session no message box may hold it up: the report
// then only ends the process.
void SetFatalReportQuiet(bool quiet) noexcept;

}  // namespace kit
