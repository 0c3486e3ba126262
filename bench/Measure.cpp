// Measures Ombrilune (A) against the bare baseline (B) and prints a table:
//   Measure OMBRILUNE.EXE BASELINE.EXE [RUNS]
// Each exe runs from a fresh folder of its own. Starts alternate A B A B ...,
// so that whatever else the machine does hits both alike.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kIdleRuns = 5;  // of each program: the idle figures take 10 s a start
constexpr DWORD kIdleMs = 10000;
constexpr int kToolSections = 10000;
constexpr std::size_t kBigFileBytes = 50u << 20;
constexpr int kBigFileRuns = 3;  // each start and save moves 50 MB
constexpr DWORD kPollMs = 2;  // fine enough for the figure, light enough for the wineserver
constexpr UINT kTrayCallback = WM_APP + 1;
// The aims of the stripped exes: the shipped 32-bit one and the 64-bit one.
constexpr double kMaxExeKb = sizeof(void*) == 4 ? 128 : 100;

// Settings as the program writes them at its default place on a 1024x768 screen.
constexpr char kOwnSections[] = "[Window]\r\nLeft=619\r\nTop=528\r\nWidth=408\r\nHeight=201\r\n"
                                "[Start]\r\nWindowstart=0\r\n";

using Samples = std::vector<double>;

[[noreturn]] void Fail(const char* what)
{
    std::printf("Measure: %s (error %lu)\n", what, GetLastError());
    std::exit(2);
}

double NowMs()
{
    static const double ticksPerMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerMs;
}

// ---- files

std::wstring FreshFolder(const std::wstring& path)
{
    std::wstring from = path + L'\0';  // SHFileOperation wants a double NUL
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
    if (!CreateDirectoryW(path.c_str(), nullptr)) Fail("cannot create a folder in the temp folder");
    return path + L'\\';
}

std::wstring Install(const wchar_t* exe, const std::wstring& folder, const wchar_t* name)
{
    const std::wstring target = folder + name;
    if (!CopyFileW(exe, target.c_str(), FALSE)) Fail("cannot copy an exe");
    return target;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!ok || written != text.size()) Fail("cannot write a settings file");
}

WIN32_FILE_ATTRIBUTE_DATA Attributes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a);
    return a;
}

ULONGLONG LastWrite(const std::wstring& path)
{
    const FILETIME t = Attributes(path).ftLastWriteTime;
    return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

ULONGLONG FileSize(const std::wstring& path)
{
    const auto a = Attributes(path);
    return (ULONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

std::string ToolSections()
{
    std::string text;
    char section[64];
    for (int i = 0; i < kToolSections; ++i) {
        std::snprintf(section, sizeof section, "[Tool%05d]\r\nKey=Value\r\n", i);
        text += section;
    }
    return text;
}

// Other tools' sections up to 50 MB, in the form the profile functions write.
std::string BigToolSections()
{
    std::string text;
    text.reserve(kBigFileBytes + 256);
    char section[160];
    for (int i = 0; text.size() < kBigFileBytes; ++i) {
        std::snprintf(section, sizeof section,
                      "[Tool%07d]\r\nPath=C:\\Programs\\Tool%07d\\tool.exe\r\nColour=12632256\r\nRecent=%d\r\n", i,
                      i, i * 7);
        text += section;
    }
    return text;
}

// ---- processes and windows

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process()
    {
        if (!pi_.hProcess) return;
        if (!Ended(0)) {
            TerminateProcess(pi_.hProcess, 1);
            Ended(10000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }

    void Start(const std::wstring& exe)
    {
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW si{sizeof si};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            Fail("cannot start a program");
    }
    HANDLE Handle() const { return pi_.hProcess; }
    DWORD Pid() const { return pi_.dwProcessId; }
    bool Ended(DWORD waitMs) const { return WaitForSingleObject(pi_.hProcess, waitMs) == WAIT_OBJECT_0; }

private:
    PROCESS_INFORMATION pi_{};
};

struct Search {
    DWORD pid;
    const wchar_t* className;
    const wchar_t* caption;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM param)
{
    auto& s = *reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s.pid || (s.visibleOnly && !IsWindowVisible(hwnd))) return TRUE;
    wchar_t text[64] = L"";
    if (s.className && (GetClassNameW(hwnd, text, 64), lstrcmpW(text, s.className) != 0)) return TRUE;
    if (s.caption && (GetWindowTextW(hwnd, text, 64), lstrcmpW(text, s.caption) != 0)) return TRUE;
    s.found = hwnd;
    return FALSE;
}

HWND FindWindowOf(DWORD pid, const wchar_t* className, const wchar_t* caption, bool visibleOnly)
{
    Search s{pid, className, caption, visibleOnly, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND WaitVisible(DWORD pid, const wchar_t* className, const wchar_t* caption, DWORD timeoutMs = 20000)
{
    const double end = NowMs() + timeoutMs;
    for (;;) {
        if (const HWND found = FindWindowOf(pid, className, caption, true)) return found;
        if (NowMs() > end) return nullptr;
        Sleep(kPollMs);
    }
}

bool RoundTrip(HWND window, UINT message)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, message, 0, 0, SMTO_NORMAL, 60000, &result) != 0;
}

struct Subject {
    const wchar_t* caption;
    bool endsThroughTray;  // its window's close only puts it away
    std::wstring exe;
    std::wstring ini;  // beside the exe
    Samples startup, secondCopy, peakWorkingSet, privateBytes, idleCpu, idleSwitches, putAway;
    int terminated = 0;
};

// Ready once its window is shown and a message to it comes back: the program
// answers only from its message loop, after the tray icon was added.
HWND StartToReady(Process& process, const std::wstring& exe, const wchar_t* caption, Samples& ms)
{
    const double start = NowMs();
    process.Start(exe);
    const HWND window = WaitVisible(process.Pid(), nullptr, caption);
    if (!window || !RoundTrip(window, WM_NULL)) Fail("a program did not get ready");
    ms.push_back(NowMs() - start);
    return window;
}

double SecondCopyMs(const std::wstring& exe)
{
    Process second;
    const double start = NowMs();
    second.Start(exe);
    if (!second.Ended(20000)) Fail("a second copy did not end by itself");
    return NowMs() - start;
}

double CpuMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    const auto ms = [](FILETIME t) { return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

// Sum over the process's threads, or nothing where the system does not say.
std::optional<double> ContextSwitches(DWORD pid)
{
    std::vector<BYTE> buffer(1 << 16);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(SystemProcessInformation, buffer.data(), ULONG(buffer.size()),
                                              &needed)) == NTSTATUS(0xC0000004L))  // buffer too small
        buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed));
    if (status < 0) return std::nullopt;
    for (std::size_t at = 0;;) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
        if (ULONG_PTR(p->UniqueProcessId) == pid) {
            // The threads follow their process; the header names their switch count Reserved3.
            const auto* threads = reinterpret_cast<const SYSTEM_THREAD_INFORMATION*>(p + 1);
            double sum = 0;
            for (ULONG i = 0; i < p->NumberOfThreads; ++i) sum += threads[i].Reserved3;
            return sum;
        }
        if (!p->NextEntryOffset) return std::nullopt;
        at += p->NextEntryOffset;
    }
}

// As a user would: the baseline ends with its window; the program's window only
// puts it away, so it ends through the last item of its tray menu.
void End(Subject& s, Process& process, HWND window)
{
    if (!s.endsThroughTray) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else if (const HWND tray = FindWindowOf(process.Pid(), L"TrayIconWindow", nullptr, false)) {
        // As the shell reports a right click to an icon in version 4, which the program asks for.
        POINT mouse{};
        GetCursorPos(&mouse);
        PostMessageW(tray, kTrayCallback, MAKEWPARAM(mouse.x, mouse.y), MAKELPARAM(WM_RBUTTONUP, 1));
        if (const HWND menu = WaitVisible(process.Pid(), L"#32768", nullptr, 10000)) {
            PostMessageW(menu, WM_KEYDOWN, VK_END, 0);
            PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        }
    }
    if (!process.Ended(10000)) ++s.terminated;  // the Process ends it
}

// The program saves its settings while it puts its window away; the close
// request comes back once that is done. The window is moved first, as a user
// would: unchanged settings are not written at all.
double PutAwayMs(HWND window, const std::wstring& ini)
{
    ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, nullptr, 500, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RoundTrip(window, WM_NULL);
    const ULONGLONG before = LastWrite(ini);
    const double start = NowMs();
    if (!RoundTrip(window, WM_CLOSE)) Fail("the window did not answer its close");
    const double ms = NowMs() - start;
    if (LastWrite(ini) == before) Fail("the put-away wrote no settings");
    return ms;
}

void Cycle(Subject& s, bool idle, bool switchesCounted)
{
    // The same settings for every start: the program's own save changed them.
    WriteText(s.ini, kOwnSections);
    Process process;
    const HWND window = StartToReady(process, s.exe, s.caption, s.startup);

    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.Handle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    s.peakWorkingSet.push_back(double(memory.PeakWorkingSetSize) / 1024);
    // The same figure on Windows; Wine 8 fills only the older of the two.
    s.privateBytes.push_back(double(memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage) / 1024);

    s.secondCopy.push_back(SecondCopyMs(s.exe));

    if (idle) {
        const double cpu = CpuMs(process.Handle());
        const auto switches = ContextSwitches(process.Pid());
        Sleep(kIdleMs);
        s.idleCpu.push_back(CpuMs(process.Handle()) - cpu);
        const auto switchesAfter = ContextSwitches(process.Pid());
        if (switchesCounted && switches && switchesAfter) s.idleSwitches.push_back(*switchesAfter - *switches);
    }
    if (s.endsThroughTray) s.putAway.push_back(PutAwayMs(window, s.ini));
    End(s, process, window);
}

struct Crowded {
    Samples load, save;
};

// Starts the program on a settings file crowded by other tools and puts its
// window away: the start reads the file, the put-away writes it.
Crowded MeasureCrowded(Subject& s, const std::wstring& folderPath, const std::string& others, int runs)
{
    Crowded c;
    const std::wstring folder = FreshFolder(folderPath);
    const std::wstring installed = Install(s.exe.c_str(), folder, L"Ombrilune.exe");
    const std::wstring ini = folder + L"Ombrilune.ini";
    const std::string text = others + kOwnSections;
    for (int i = 0; i < runs; ++i) {
        WriteText(ini, text);
        Process process;
        const HWND window = StartToReady(process, installed, s.caption, c.load);
        c.save.push_back(PutAwayMs(window, ini));
        End(s, process, window);
        if (FileSize(ini) + 64 < text.size()) Fail("the save lost other tools' sections");
        std::printf("%.1f MB settings run %d/%d: start %.1f ms, save %.1f ms\n", double(text.size()) / (1 << 20), i + 1,
                    runs, c.load.back(), c.save.back());
    }
    return c;
}

// ---- the table

struct Stats {
    double median, min, max;
};

Stats Of(Samples v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

void Columns(const char* figure, const char* a, const char* b, const char* ratio, const char* target)
{
    std::printf("%-44s %-26s %-26s %6s  %s\n", figure, a, b, ratio, target);
}

std::string Triple(const Samples& v)
{
    if (v.empty()) return "n/a";
    const Stats s = Of(v);
    char text[64];
    std::snprintf(text, sizeof text, "%8.1f %8.1f %8.1f", s.median, s.min, s.max);
    return text;
}

// limit: the largest ratio of medians A/B that meets the target.
void Row(const char* figure, const Samples& a, const Samples& b, double limit)
{
    char ratio[16] = "n/a", target[32] = "";
    if (!a.empty() && !b.empty()) {
        const double ma = Of(a).median, mb = Of(b).median;
        if (mb > 0) std::snprintf(ratio, sizeof ratio, "%.2f", ma / mb);
        std::snprintf(target, sizeof target, "<= %.2f  %s", limit, ma <= mb * limit ? "ok" : "MISSED");
    }
    Columns(figure, Triple(a).c_str(), Triple(b).c_str(), ratio, target);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::printf("usage: Measure OMBRILUNE.EXE BASELINE.EXE [RUNS, at least 10]\n");
        return 2;
    }
    const int runs = std::max(10, argc > 3 ? _wtoi(argv[3]) : 10);
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // progress shows while it runs

    // A running copy would turn every start into a second copy.
    for (const wchar_t* name : {L"Ombrlune", L"OmbriluneBaseline"}) {
        if (const HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, name)) {
            CloseHandle(held);
            Fail("a copy of a program to measure runs already: end it first");
        }
    }

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = FreshFolder(std::wstring(temp) + L"Ombrilune Bench");
    // Both read an existing settings file, as they would after their first use.
    const std::wstring folderA = FreshFolder(root + L"A"), folderB = FreshFolder(root + L"B");
    Subject a{L"Kalender", true, Install(argv[1], folderA, L"Ombrilune.exe"), folderA + L"Ombrilune.ini"};
    Subject b{L"Baseline", false, Install(argv[2], folderB, L"Baseline.exe"), folderB + L"Baseline.ini"};

    // The first starts pay for the desktop and the file cache: not counted.
    std::printf("warming up\n");
    for (Subject* s : {&a, &b}) {
        Subject scratch = *s;
        Cycle(scratch, false, false);
        s->terminated += scratch.terminated;
    }
    // Every process has switched by now: a zero count means the system counts none.
    const auto ownSwitches = ContextSwitches(GetCurrentProcessId());
    const bool switchesCounted = ownSwitches && *ownSwitches > 0;

    for (int i = 0; i < runs; ++i) {
        const bool idle = i < kIdleRuns;
        for (Subject* s : {&a, &b}) Cycle(*s, idle, switchesCounted);
        std::printf("run %d/%d: start-up A %.1f ms, B %.1f ms%s\n", i + 1, runs, a.startup.back(), b.startup.back(),
                    idle ? " (with 10 s idle each)" : "");
    }

    // Other tools' sections before the program's own, as in a shared settings file.
    const Crowded tenThousand = MeasureCrowded(a, root + L"A with 10000 sections", ToolSections(), runs);
    const Crowded fiftyMb = MeasureCrowded(a, root + L"A with 50 MB", BigToolSections(), kBigFileRuns);

    const auto kb = [](const wchar_t* path) { return Samples{double(FileSize(path)) / 1024}; };
    std::printf("\nA = %ls\nB = %ls\n", argv[1], argv[2]);
    std::printf("%d starts each, interleaved A B A B ...; idle figures from the first %d starts of each.\n", runs,
                kIdleRuns);
    std::printf("Every figure: median, min, max.\n\n");
    Columns("figure", "A median      min      max", "B median      min      max", "A/B", "target");
    Row("start-up to ready, ms", a.startup, b.startup, 1.10);
    Row("second copy, start to exit, ms", a.secondCopy, b.secondCopy, 1.10);
    Row("peak working set once ready, KB", a.peakWorkingSet, b.peakWorkingSet, 1.03);
    Row("private bytes once ready, KB", a.privateBytes, b.privateBytes, 1.03);
    Row("CPU time while idle 10 s, ms", a.idleCpu, b.idleCpu, 1.00);
    Row("context switches while idle 10 s", a.idleSwitches, b.idleSwitches, 1.00);
    const Samples sizeA = kb(argv[1]);
    char sizeTarget[32];
    std::snprintf(sizeTarget, sizeof sizeTarget, "A <= %.0f KB  %s", kMaxExeKb, sizeA[0] <= kMaxExeKb ? "ok" : "MISSED");
    Columns("exe size, KB", Triple(sizeA).c_str(), Triple(kb(argv[2])).c_str(), "", sizeTarget);
    std::printf("\n");
    Columns("put-away save, own settings only, ms", Triple(a.putAway).c_str(), "", "", "");
    Columns("start with 10,000-section settings file, ms", Triple(tenThousand.load).c_str(), "", "", "");
    Columns("save into 10,000-section settings file, ms", Triple(tenThousand.save).c_str(), "", "", "");
    Columns("start with 50 MB settings file, ms", Triple(fiftyMb.load).c_str(), "", "", "");
    Columns("save into 50 MB settings file, ms", Triple(fiftyMb.save).c_str(), "", "", "");

    if (!switchesCounted)
        std::printf("\nContext switches: n/a, this system gives no per-thread counts "
                    "(SystemProcessInformation reports 0).\n");
    if (a.terminated + b.terminated > 0)
        std::printf("\nEnded by force after no polite end: A %d, B %d times.\n", a.terminated, b.terminated);
    return 0;
}
