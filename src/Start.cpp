#include "Start.h"

#include <windows.h>

// The name is the one every copy of the program has always looked for: keep it
// exactly so, missing letter included.
static constexpr wchar_t kMutexName[] = L"Ombrlune";

StartGuard::StartGuard() noexcept : mutex_(CreateMutexW(nullptr, TRUE, kMutexName))
{
    // The handle is ours to close even when the name existed already. A failed
    // creation is not an error: the program then runs without a guard.
    anotherCopyRuns_ = GetLastError() == ERROR_ALREADY_EXISTS;
}
