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

namespace {

// Asks the calendar a question whose answer it writes into memory: it can
// only write into its own process, so lend it a buffer there.
template <class T>
T AskCalendar(drive::Program& program, UINT message)
{
    T answer{};
    const HWND calendar = FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, program.Pid());
    if (!calendar || !process) return answer;
    void* remote = VirtualAllocEx(process, nullptr, sizeof answer, MEM_COMMIT, PAGE_READWRITE);
    SendMessageW(calendar, message, 0, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &answer, sizeof answer, nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return answer;
}

}  // namespace

SYSTEMTIME CalendarDate(drive::Program& program)
{
    return AskCalendar<SYSTEMTIME>(program, MCM_GETCURSEL);
}

SIZE CalendarMinimum(drive::Program& program)
{
    const RECT r = AskCalendar<RECT>(program, MCM_GETMINREQRECT);
    return {r.right - r.left, r.bottom - r.top};
}

std::string Narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}
