/*
 * Drives a running copy of the program from the test's own process and brings back what the
 * program cannot simply return. Data crosses in two ways: through buffers allocated in the
 * program's address space, for control messages whose lParam is a pointer, and through named
 * shared sections, for the hook DLL that runs inside the program. With the sections the order
 * matters: the record is mapped and filled before the probe's message is sent, and read or kept
 * mapped afterwards.
 */
#include "ProgramFixture.h"

#include <commctrl.h>

void ProgramTest::SetUp()
{
    // A failed assertion here ends SetUp, and googletest then skips the test body, so no test runs
    // with folder and exe still empty.
    ASSERT_TRUE(drive::WaitUntil([] { return !drive::AnyCopyRunning(); }))
        << "a copy of the program from an earlier test is still running";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::wstring wname(name.begin(), name.end());
    // Parameterized tests have a slash in their name, which Windows would take for a path
    // separator: Saves/0 becomes Saves-0.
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
    // Zeroed, so a caller gets a date with year 0 when there is no calendar or the process cannot
    // be opened.
    T answer{};
    const HWND calendar = FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, program.Pid());
    if (!calendar || !process) return answer;
    void* remote = VirtualAllocEx(process, nullptr, sizeof answer, MEM_COMMIT, PAGE_READWRITE);
    // The send returns only once the calendar has handled the message, so the buffer is filled
    // before it is read back.
    SendMessageW(calendar, message, 0, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &answer, sizeof answer, nullptr);
    // MEM_RELEASE demands a size of 0 and frees the whole allocation.
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return answer;
}

}  // namespace

std::optional<std::wstring> PutAwayAt(drive::Program& program, int left, int top, int width, int height)
{
    using namespace drive;
    const HWND window = program.Window();
    program.OpenFromTray();
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    program.Sync();
    // Posted, not sent: a message box raised while the close is handled would keep a sent message
    // from returning, and the box is only closed further down.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }));
    program.Sync();  // the save is over, a box of it shown
    // #32770 is the window class of dialogs, message boxes included.
    const HWND box = program.FindVisible(L"#32770");
    if (!box) return std::nullopt;
    // Read before the click, since the text goes with the box.
    const Box read = ReadMessageBox(box);
    ClickOk(box);
    EXPECT_TRUE(WaitUntil([&] { return !program.FindVisible(L"#32770"); })) << "the error box stays";
    program.Sync();
    EXPECT_FALSE(program.FindVisible(L"#32770")) << "the error was reported more than once";
    return read.text;
}

SYSTEMTIME CalendarDate(drive::Program& program)
{
    return AskCalendar<SYSTEMTIME>(program, MCM_GETCURSEL);
}

DayRange CalendarVisibleMonths(drive::Program& program)
{
    // The calendar writes an array of two SYSTEMTIMEs, first day then last; DayRange must keep its
    // two members in that order.
    return AskCalendar<DayRange>(program, MCM_GETMONTHRANGE);  // wParam 0: GMR_VISIBLE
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
    RemoteCopy(HANDLE process, const void* data, std::size_t size) : process_(process)
    {
        address_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
        if (address_) WriteProcessMemory(process, address_, data, size, nullptr);
    }
    ~RemoteCopy()
    {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    // A copy would free the same remote address a second time.
    RemoteCopy(const RemoteCopy&) = delete;
    RemoteCopy& operator=(const RemoteCopy&) = delete;

    void* Address() const { return address_; }

private:
    // Borrowed: the owner must keep it open until this object is gone, as the destructor still
    // frees through it.
    HANDLE process_;
    void* address_;
};

}  // namespace

ProbeFigures ReadFigures(drive::Program& program)
{
    ProbeFigures figures;
    // The probe finds both window handles in the shared record. If a step below fails, the caller
    // gets the figures with just these filled in.
    figures.form = program.Window();
    figures.tray = program.TrayWindow();
    const HMODULE probe = LoadLibraryW(drive::BesideTests(L"Probe.dll").c_str());
    const auto hook = probe ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeHook")))
                            : nullptr;
    const HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof figures,
                                              kProbeSection);
    auto* shared = section ? static_cast<ProbeFigures*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof figures))
                           : nullptr;
    if (hook && shared) {
        *shared = figures;
        // Windows (and Wine) load the hook's DLL into the program's process.
        const DWORD thread = GetWindowThreadProcessId(figures.form, nullptr);
        // A WH_CALLWNDPROC hook sees messages that are sent, not posted, and this one is bound to
        // the thread that owns the form.
        if (const HHOOK hooked = SetWindowsHookExW(WH_CALLWNDPROC, hook, probe, thread)) {
            DWORD_PTR ignored = 0;
            // Its search of the calendar, point by point, can take minutes
            // where the program runs emulated: a time-out would leave the
            // record half filled (read stays false).
            SendMessageTimeoutW(figures.form, RegisterWindowMessageW(kProbeMessage), 0, 0, SMTO_ABORTIFHUNG,
                                5 * 60 * 1000, &ignored);
            UnhookWindowsHookEx(hooked);
            // Copied out while the view is still mapped.
            figures = *shared;
        }
    }
    if (shared) UnmapViewOfFile(shared);
    if (section) CloseHandle(section);
    if (probe) FreeLibrary(probe);
    return figures;
}

namespace {

// Loads the probe into the program for as long as it takes to answer the
// message of that name, sent to the form.
void AskProbe(drive::Program& program, const wchar_t* message)
{
    // Nothing reports a failure to load, hook or send; callers can tell only from their own shared
    // record.
    const HWND form = program.Window();
    const HMODULE probe = LoadLibraryW(drive::BesideTests(L"Probe.dll").c_str());
    const auto hook = probe ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeHook")))
                            : nullptr;
    if (hook) {
        if (const HHOOK hooked = SetWindowsHookExW(WH_CALLWNDPROC, hook, probe, GetWindowThreadProcessId(form, nullptr))) {
            DWORD_PTR ignored = 0;
            // As long as a reading may take: where qemu runs the program under
            // Wine 10, half a minute left the watch unstarted (a hook gone
            // before the message is handled does nothing).
            SendMessageTimeoutW(form, RegisterWindowMessageW(message), 0, 0, SMTO_ABORTIFHUNG, 5 * 60 * 1000,
                                &ignored);
            UnhookWindowsHookEx(hooked);
        }
    }
    if (probe) FreeLibrary(probe);
}

}  // namespace

AttributesRefused::AttributesRefused(drive::Program& program)
{
    section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Refusals), kRefusalSection);
    if (section_) view_ = static_cast<Refusals*>(MapViewOfFile(section_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Refusals)));
    // Without a record to share, the program is not asked at all, and Figures() returns a default
    // one.
    if (!view_) return;
    *view_ = Refusals{};
    // Sent only after the record was reset, since a section of that name that is still open
    // elsewhere would be opened with its old contents.
    AskProbe(program, kRefuseMessage);
}

AttributesRefused::~AttributesRefused()
{
    if (view_) UnmapViewOfFile(view_);
    if (section_) CloseHandle(section_);
}

CalendarWatcher::CalendarWatcher(drive::Program& program)
{
    section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(CalendarWatch), kWatchSection);
    if (section_) view_ = static_cast<CalendarWatch*>(MapViewOfFile(section_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(CalendarWatch)));
    if (!view_) return;
    *view_ = CalendarWatch{};
    AskProbe(program, kWatchMessage);
}

CalendarWatcher::~CalendarWatcher()
{
    if (view_) UnmapViewOfFile(view_);
    if (section_) CloseHandle(section_);
}

void CalendarWatcher::Reset()
{
    if (!view_) return;
    // These two are state, not counts, and outlive the reset: after PlayView(2) and Reset() the
    // calendar is still to answer 2, while the counts start over.
    const LONG view = view_->view, watching = view_->watching;
    *view_ = CalendarWatch{};
    view_->view = view;
    view_->watching = watching;
}

void CalendarWatcher::PlayView(LONG view)
{
    // Only the shared record changes; no message goes to the program.
    if (view_) view_->view = view;
}

LRESULT SendWithData(drive::Program& program, HWND hwnd, UINT message, WPARAM wParam, const void* data,
                     std::size_t size)
{
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, program.Pid());
    if (!process) return 0;
    // Stays 0 if the copy or the send fails, so callers cannot tell that from a message answered
    // with 0.
    DWORD_PTR result = 0;
    {
        // The inner block frees the remote buffer before the process handle it needs is closed.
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
    // With length -1 the count includes the terminating null: "Ö.ini" gives n = 7, two bytes for
    // the Ö, four for the rest and the null, so the string gets 6. Text after an embedded null is
    // dropped.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}
