// Runs into the fault its argument names, built as the shipped exe is: no
// exceptions, and the same stand-ins for the runtime's. The Wine test
// ErrorReport.MemoryExhaustedOrALibraryMisuseIsReportedThenEndsTheProcess
// reads the report and the exit code.
//   Faults.exe memory | container | index
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/ui/Application.h"

namespace {

// More than a process can have, yet within what the containers may ask for.
volatile std::size_t huge = PTRDIFF_MAX - 16;
// Where the memory goes: kept, so that the compiler cannot leave out its new.
char* volatile kept = nullptr;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int)
{
    kit::App.Initialize();
    const std::wstring_view fault(arguments);
    if (fault == L"memory") {
        kept = new char[huge];
        return 0;
    }
    if (fault == L"container") {
        std::vector<char> bytes;
        bytes.reserve(huge);
        return static_cast<int>(bytes.capacity());
    }
    if (fault == L"index") {
        const std::vector<int> none;
        return none.at(huge);
    }
    return 0;
}
