#include "ProgramFixture.h"

#include <commctrl.h>
#include <psapi.h>

#include <vector>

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

namespace {

// A buffer in the program's memory, holding a copy of data.
class RemoteCopy {
public:
    RemoteCopy(HANDLE process, const void* data, std::size_t size) : process_(process), size_(size)
    {
        address_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
        if (address_) WriteProcessMemory(process, address_, data, size, nullptr);
    }
    ~RemoteCopy()
    {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    RemoteCopy(const RemoteCopy&) = delete;
    RemoteCopy& operator=(const RemoteCopy&) = delete;

    void* Address() const { return address_; }
    void ReadBack(void* data) const { ReadProcessMemory(process_, address_, data, size_, nullptr); }

private:
    HANDLE process_;
    std::size_t size_;
    void* address_;
};

// Runs function(copy of data) on a thread of its own in the program; the
// data comes back as the call left it. False when the call did not end.
bool CallInProgram(HANDLE process, const void* function, void* data, std::size_t size)
{
    const RemoteCopy copy(process, data, size);
    if (!copy.Address()) return false;
    const HANDLE thread = CreateRemoteThread(process, nullptr, 0,
                                             reinterpret_cast<LPTHREAD_START_ROUTINE>(const_cast<void*>(function)),
                                             copy.Address(), 0, nullptr);
    if (!thread) return false;
    const bool ended = WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (ended) copy.ReadBack(data);
    return ended;
}

// Where the module of that file lies in the program.
BYTE* ModuleBaseIn(HANDLE process, const std::wstring& path)
{
    std::vector<HMODULE> modules(1024);
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &bytes))
        return nullptr;
    modules.resize(std::min<std::size_t>(bytes / sizeof(HMODULE), modules.size()));
    for (const HMODULE m : modules) {
        wchar_t name[MAX_PATH * 4] = L"";
        if (GetModuleFileNameExW(process, m, name, MAX_PATH * 4) && _wcsicmp(name, path.c_str()) == 0)
            return reinterpret_cast<BYTE*>(m);
    }
    return nullptr;
}

}  // namespace

ProbeFigures ReadFigures(drive::Program& program)
{
    ProbeFigures figures;
    figures.form = program.Window();
    figures.tray = program.TrayWindow();
    const std::wstring dll = drive::BesideTests(L"Probe.dll");
    const HMODULE here = LoadLibraryW(dll.c_str());
    const HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                           PROCESS_VM_READ | PROCESS_VM_WRITE,
                                       FALSE, program.Pid());
    if (!here || !process) return figures;
    // Loaded there as here; its function lies at the same distance from the module's start.
    std::vector<wchar_t> path(dll.c_str(), dll.c_str() + dll.size() + 1);
    const void* loadLibrary =
        reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW"));
    BYTE* there = nullptr;
    if (CallInProgram(process, loadLibrary, path.data(), path.size() * sizeof(wchar_t)))
        there = ModuleBaseIn(process, dll);
    if (there) {
        const auto offset = reinterpret_cast<BYTE*>(GetProcAddress(here, "ReadFigures")) - reinterpret_cast<BYTE*>(here);
        CallInProgram(process, there + offset, &figures, sizeof figures);
    }
    CloseHandle(process);
    return figures;
}

LRESULT SendWithData(drive::Program& program, HWND hwnd, UINT message, WPARAM wParam, const void* data,
                     std::size_t size)
{
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, program.Pid());
    if (!process) return 0;
    DWORD_PTR result = 0;
    {
        const RemoteCopy copy(process, data, size);
        if (copy.Address())
            SendMessageTimeoutW(hwnd, message, wParam, reinterpret_cast<LPARAM>(copy.Address()), SMTO_ABORTIFHUNG,
                                10000, &result);
    }
    CloseHandle(process);
    return static_cast<LRESULT>(result);
}

std::string Narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}
