#pragma once

namespace kit {

// The program has no exceptions (errors are values, see Status.h), so a
// failure that no step can hand back ends it, after the fatal report
// (FatalReport.h): memory exhausted ("Zu wenig Arbeitsspeicher", exit code 8,
// Windows' ERROR_NOT_ENOUGH_MEMORY), or a misuse of the standard library,
// which is a fault of ours ("Unerwarteter Fehler", exit code 1359,
// ERROR_INTERNAL_ERROR). The settings file is only ever replaced whole, so it
// is never left broken.
[[noreturn]] void OutOfMemory() noexcept;
[[noreturn]] void UnexpectedError() noexcept;

}  // namespace kit
