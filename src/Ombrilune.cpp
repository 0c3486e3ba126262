#include <windows.h>

#include "Start.h"
#include "Unit11.h"
#include "kit/sys/SystemLibrary.h"
#include "kit/ui/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    kit::RestrictDllSearch();  // before anything can load a DLL
    const StartGuard guard;
    if (guard.AnotherCopyRuns()) return 0;  // silently: the running copy stays as it is

    kit::App.Initialize();
    kit::App.MainFormOnTaskBar = true;
    kit::App.CreateForm(Form11);
    kit::App.Run();
    return 0;
}
