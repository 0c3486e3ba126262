#include "ProgramFixture.h"

#include <commctrl.h>

void ProgramTest::SetUp()
{
    ASSERT_TRUE(drive::WaitUntil([] { return !drive::AnyCopyRunning(); }))
        << "a copy of the program from an earlier test is still running";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::wstring wname(name.begin(), name.end());
    for (wchar_t& c : wname)
        if (c == L'/') c = L'-';
    folder = drive::FreshFolder(wname);
    exe = drive::InstallProgram(folder);
}

SYSTEMTIME CalendarDate(drive::Program& program)
{
    // The calendar answers into its own process's memory: lend it a buffer there.
    SYSTEMTIME date{};
    const HWND calendar = FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, program.Pid());
    if (!calendar || !process) return date;
    void* remote = VirtualAllocEx(process, nullptr, sizeof date, MEM_COMMIT, PAGE_READWRITE);
    SendMessageW(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &date, sizeof date, nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return date;
}

std::string Narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}
