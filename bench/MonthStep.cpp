// Measures a month step of Ombrilune's calendar (A) against the bare
// baseline's (B), in a small and a large window, and prints the medians and
// their ratio:
//   MonthStep OMBRILUNE.EXE BASELINE.EXE [STEPS]
// The baseline's calendar is given the program's font, so that both show as
// many months. A step is what a click on the title's arrow, a key, a click on a trailing
// day or a change of the selection comes to: the control shows another month
// and paints at once. MonthStepHook.dll does it inside each program, where
// the time is taken. Steps alternate A B A B ..., so that whatever else the
// machine does hits both alike.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MonthStep.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::printf("MonthStep: %s (error %lu)\n", what, GetLastError());
    std::exit(2);
}

struct Subject {
    const wchar_t* className;
    const wchar_t* caption;
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
    HHOOK hook = nullptr;
    std::vector<double> step, repaint;
    int calendars = 0;
    SIZE size{};
};

struct Search {
    DWORD pid;
    const Subject* subject;
    HWND found;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM param)
{
    auto& s = *reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t text[64] = L"";
    if (pid != s.pid || (GetClassNameW(hwnd, text, 64), lstrcmpW(text, s.subject->className) != 0)) return TRUE;
    if (GetWindowTextW(hwnd, text, 64), lstrcmpW(text, s.subject->caption) != 0) return TRUE;
    s.found = hwnd;
    return FALSE;
}

// Each from a folder of its own, which it may write its settings into.
void Start(Subject& s, const wchar_t* exe, const std::wstring& folder)
{
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"\\" + (exe + std::wstring(exe).find_last_of(L"\\/") + 1);
    if (!CopyFileW(exe, copy.c_str(), FALSE)) Fail("cannot copy an exe");
    std::wstring command = L"\"" + copy + L"\"";
    STARTUPINFOW si{sizeof si};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &s.process))
        Fail("cannot start a program");
    for (int i = 0; i < 3000 && !s.window; ++i) {
        Search search{s.process.dwProcessId, &s, nullptr};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        s.window = search.found;
        if (!s.window) Sleep(10);
    }
    if (!s.window) Fail("a program's window did not come");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(s.window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
}

void Hook(Subject& s, HMODULE dll)
{
    const auto hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "MonthStepHook")));
    s.hook = hook ? SetWindowsHookExW(WH_CALLWNDPROC, hook, dll, s.process.dwThreadId) : nullptr;
    if (!s.hook) Fail("cannot hook into a program");
}

// The window on top at the top left, sized, shown and painted, so that the
// step that follows paints only what it changes.
void Place(const Subject& s, SIZE window)
{
    ShowWindow(s.window, SW_SHOWNOACTIVATE);
    SetWindowPos(s.window, HWND_TOP, 0, 0, window.cx, window.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(s.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The program's calendar gives its font to the baseline's.
double Order(Subject& s, MonthStepOrder& shared, bool repaint, int monthIndex, bool setFont)
{
    shared.repaint = repaint;
    shared.year = monthIndex / 12;
    shared.month = monthIndex % 12 + 1;
    shared.ms = -1;
    shared.setFont = setFont;
    static const UINT message = RegisterWindowMessageW(kMonthStepMessage);
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(s.window, message, 0, 0, SMTO_NORMAL, 60000, &ignored) || shared.ms < 0)
        Fail("a program did not take its step");
    s.calendars = shared.calendars;
    s.size = shared.size;
    return shared.ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Row(const char* figure, const std::vector<double>& a, const std::vector<double>& b)
{
    const double ma = Median(a), mb = Median(b);
    std::printf("%-30s %10.1f %10.1f %6.2f  %s\n", figure, ma, mb, ma / mb, ma <= 1.2 * mb ? "<= 1.20 ok" : "<= 1.20 MISSED");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::printf("usage: MonthStep OMBRILUNE.EXE BASELINE.EXE [STEPS, 10 at least]\n");
        return 2;
    }
    const int steps = std::max(10, argc > 3 ? _wtoi(argv[3]) : 30);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    wchar_t self[MAX_PATH];
    const std::wstring here(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    const HMODULE dll = LoadLibraryW((here.substr(0, here.find_last_of(L'\\') + 1) + L"MonthStepHook.dll").c_str());
    if (!dll) Fail("no MonthStepHook.dll beside MonthStep.exe");
    const HANDLE section =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(MonthStepOrder), kMonthStepSection);
    auto* shared = section ? static_cast<MonthStepOrder*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    if (!shared) Fail("cannot make the shared section");

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"Ombrilune MonthStep";
    CreateDirectoryW(root.c_str(), nullptr);
    Subject a{L"TForm11", L"Kalender"}, b{L"Baseline", L"Baseline"};
    Start(a, argv[1], root + L"\\A");
    Start(b, argv[2], root + L"\\B");
    Hook(a, dll);
    Hook(b, dll);

    std::printf("A = %ls\nB = %ls\n", argv[1], argv[2]);
    std::printf("%d steps of each program a window, interleaved A B A B ...; medians in ms.\n\n", steps);
    std::printf("%-30s %10s %10s %6s  %s\n", "figure", "A", "B", "A/B", "target");
    const SIZE windows[] = {{420, 320}, {1400, 1000}};
    int month = 2026 * 12;
    for (const SIZE window : windows) {
        for (Subject* s : {&a, &b}) s->step.clear(), s->repaint.clear();
        for (int i = -3; i < steps; ++i) {  // the first few are not counted: caches, first layouts
            ++month;
            for (Subject* s : {&a, &b}) {
                Place(*s, window);
                const double step = Order(*s, *shared, false, month, s == &b);
                const double repaint = Order(*s, *shared, true, month, s == &b);
                if (i >= 0) s->step.push_back(step), s->repaint.push_back(repaint);
            }
        }
        char figure[64];
        std::snprintf(figure, sizeof figure, "month step, %ldx%ld window", window.cx, window.cy);
        Row(figure, a.step, b.step);
        std::snprintf(figure, sizeof figure, "repaint, %ldx%ld window", window.cx, window.cy);
        Row(figure, a.repaint, b.repaint);
        std::printf("  calendars: A %ldx%ld with %d month(s), B %ldx%ld with %d month(s)\n", a.size.cx, a.size.cy,
                    a.calendars, b.size.cx, b.size.cy, b.calendars);
    }
    for (Subject* s : {&a, &b}) {
        UnhookWindowsHookEx(s->hook);
        TerminateProcess(s->process.hProcess, 0);
        WaitForSingleObject(s->process.hProcess, 10000);
    }
    return 0;
}
