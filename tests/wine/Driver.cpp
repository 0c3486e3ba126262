/*
 * Steers a program from outside, as a user and the shell would: it starts the process, finds its
 * windows by process, class and caption, posts input to them and reads back windows, pixels and
 * files. Posted input returns before it is handled, so nearly every step is paired with WaitUntil,
 * which polls for the visible effect. Program holds the process handles, and a null process handle
 * marks a start that failed. After a start, WaitReady should come before any input, as it waits
 * for the main and tray windows and a running message loop.
 */
#include "Driver.h"

#include <shellapi.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "kit/ui/TrayIcon.h"

namespace drive {

// The condition is tried before the clock is looked at, so even a zero timeout gets one try. A
// slow condition is not interrupted and can overrun the timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

namespace {

std::wstring ThisExeFolder()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Carries the filters into the EnumWindows callback and the match back out. A pid of 0 or a null
// pointer switches that filter off.
struct Search {
    DWORD pid;
    const wchar_t* className;
    const wchar_t* caption;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (s->pid && pid != s->pid) return TRUE;  // 0: any process
    if (s->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
    wchar_t text[256] = L"";
    if (s->className) {
        GetClassNameW(hwnd, text, 256);
        if (std::wstring(text) != s->className) return TRUE;
    }
    if (s->caption) {
        GetWindowTextW(hwnd, text, 256);
        if (std::wstring(text) != s->caption) return TRUE;
    }
    // Returning FALSE stops the enumeration at the first match. EnumWindows then reports FALSE as
    // well, which is why FindTopLevel goes by found and not by that result.
    s->found = hwnd;
    return FALSE;
}

HWND FindTopLevel(DWORD pid, const wchar_t* className, const wchar_t* caption, bool visibleOnly)
{
    Search s{pid, className, caption, visibleOnly, nullptr};
    EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The program the tests start: the exe built beside them, or the copy of it
// that OMBRILUNE_PROGRAM names, relative to their folder (the signed release).
std::wstring ProgramUnderTest()
{
    const std::wstring name = EnvironmentText(L"OMBRILUNE_PROGRAM");
    return name.empty() ? L"Ombrilune.exe" : name;
}

std::wstring TextOf(HWND hwnd)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

}  // namespace

std::wstring FreshFolder(const std::wstring& name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"Ombrilune Tests\\";
    CreateDirectoryW(root.c_str(), nullptr);
    // The spaces and the non-ASCII letter put such paths to the test in passing. The trailing
    // backslash is part of the result; callers append file names to it.
    const std::wstring folder = root + name + L" Kalender \u00DCbersicht\\";
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::wstring InstallProgram(const std::wstring& folder, const std::wstring& exeName)
{
    const std::wstring target = folder + exeName;
    CopyFileW(BesideTests(ProgramUnderTest()).c_str(), target.c_str(), FALSE);
    return target;
}

std::wstring BesideTests(const std::wstring& name)
{
    return ThisExeFolder() + name;
}

std::wstring ReadFileText(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return Wide(bytes.str());
}

// Widens byte by byte without decoding, so it is right for ASCII only. ReadFileText passes file
// contents through here.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::string OwnSections(int left, int top, int width, int height)
{
    return "[Window]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) +
           "\r\n[Start]\r\nWindowstart=0\r\n";
}

void WriteFileText(const std::wstring& path, const std::string& bytes)
{
    // Binary mode keeps the "\\r\\n" of OwnSections from becoming "\\r\\r\\n". The temporary
    // stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns an empty string on success, otherwise the reason. The names are resolved in folder, the
// working directory of ln; made is the path to wait for when the link does not appear as folder +
// name.
std::string MakeUnixLink(const std::wstring& folder, const std::wstring& relativeTarget, const std::wstring& name,
                         const std::wstring& made)
{
    std::wstring command = L"/bin/ln -sfn \"" + relativeTarget + L"\" \"" + name + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                        &pi))
        return "ln could not be started: " + std::to_string(GetLastError());
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Wine does not learn the exit of a Unix process: wait for the link.
    const std::wstring link = made.empty() ? folder + name : made;
    if (!WaitUntil([&] { return FileExists(link); }, 30s)) return "no link was made";
    return {};
}

std::set<std::wstring> FolderNames(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // The folder must end in a backslash, as the pattern is simply appended. A folder that cannot
    // be listed gives the same empty set as an empty one.
    const HANDLE h = FindFirstFileW((folder + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

std::wstring EnvironmentText(const wchar_t* name)
{
    // With no buffer the call returns the size including the null, with one the length without it:
    // "abc" gives 4, then 3. An unset variable gives 0 both times, so it looks the same as an
    // empty one.
    std::wstring text(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    text.resize(GetEnvironmentVariableW(name, text.data(), static_cast<DWORD>(text.size())));
    return text;
}

bool AnyCopyRunning()
{
    const HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, L"Ombrlune");
    if (!h) return false;
    // Closed at once, because an open handle here would keep the mutex alive after its owner has
    // ended.
    CloseHandle(h);
    return true;
}

Program::Program(const std::wstring& exePath, const std::wstring& arguments)
    : Program(CommandLine{L"\"" + exePath + L"\"" + (arguments.empty() ? L"" : L" " + arguments)})
{
}

// With suspended set, the main thread does not run until Resume is called, so waiting for a window
// before that can only time out.
Program::Program(const CommandLine& commandLine, bool suspended)
{
    std::wstring text = commandLine.text;
    // No standard handles: Wine gives a child the parent's even when nothing
    // is inherited, and once the test's own were closed, their values may
    // name a file the test holds, which the program would then hold too.
    STARTUPINFOW si{sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, suspended ? CREATE_SUSPENDED : 0, nullptr,
                        nullptr, &si, &pi_)) {
        startError_ = GetLastError();
        // The cleared handles make Running and WaitForExit answer false and leave the destructor
        // nothing to do.
        pi_ = {};
    }
}

// Runs the Wine loader with the Unix path of the exe, then adopts whichever process shows the main
// window. No thread handle is obtained this way, so Resume does not apply.
Program::Program(const ThroughLoader& start)
{
    wchar_t loader[1024] = L"";
    const DWORD n = GetEnvironmentVariableW(L"WINELOADER", loader, 1024);
    using UnixName = char*(CDECL*)(const wchar_t*);
    // Only Wine's kernel32 exports this function, so it is looked up at run time and may be null.
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (n == 0 || n >= 1024 || !unixName) {
        startError_ = ERROR_FILE_NOT_FOUND;  // no Wine loader to start with
        return;
    }
    std::wstring exe = start.exePath;
    // Searching from position 0 can match at the start only, so a path that already has the prefix
    // does not get a second one.
    if (exe.rfind(L"\\\\?\\", 0) != 0) exe = L"\\\\?\\" + exe;
    char* unixExe = unixName(exe.c_str());
    if (!unixExe) {
        startError_ = GetLastError();
        return;
    }
    std::wstring loaderPath = L"Z:" + std::wstring(loader);
    for (wchar_t& c : loaderPath)
        if (c == L'/') c = L'\\';
    std::wstring unixPath(std::strlen(unixExe) * 2 + 1, L'\0');  // UTF-8, as the Unix side names files
    // The length -1 makes the count include the null, hence the - 1: "/a/b" converts to 5 units
    // and is cut to 4. A UTF-8 byte never yields more than one UTF-16 unit, so the buffer
    // suffices.
    unixPath.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, unixExe, -1, unixPath.data(), static_cast<int>(unixPath.size())) - 1));
    std::wstring text = L"\"" + std::wstring(loader) + L"\" \"" + unixPath + L"\"";
    HeapFree(GetProcessHeap(), 0, unixExe);
    if (!start.arguments.empty()) text += L" " + start.arguments;
    STARTUPINFOW si{sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION loaderProcess{};
    if (!CreateProcessW(loaderPath.c_str(), text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &loaderProcess)) {
        startError_ = GetLastError();
        return;
    }
    CloseHandle(loaderProcess.hThread);
    CloseHandle(loaderProcess.hProcess);
    HWND window = nullptr;
    // The process id is not known yet, so the search covers every process. Another copy already
    // running would be taken for the one just started.
    WaitUntil([&] { return (window = FindTopLevel(0, L"TForm11", L"Kalender", false)) != nullptr; });
    if (!window) {
        startError_ = ERROR_TIMEOUT;
        return;
    }
    GetWindowThreadProcessId(window, &pi_.dwProcessId);
    pi_.hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pi_.dwProcessId);
    if (!pi_.hProcess) startError_ = GetLastError();
}

void Program::Resume()
{
    ResumeThread(pi_.hThread);
}

Program::~Program()
{
    if (!pi_.hProcess) return;
    // Ends a program that a failed assertion left running. This must precede the closing of the
    // handles, which Kill still needs.
    if (Running()) Kill();
    if (pi_.hThread) CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
}

// exitCode is written only when the result is true, so a value preset by the caller survives a
// timeout.
bool Program::WaitForExit(DWORD& exitCode, std::chrono::milliseconds timeout)
{
    if (!pi_.hProcess) return false;
    if (WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(pi_.hProcess, &exitCode);
    return true;
}

bool Program::Running() const
{
    return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

void Program::Kill()
{
    TerminateProcess(pi_.hProcess, 1);
    // TerminateProcess only begins the ending. The wait lets the process go, and with it the files
    // it holds, before the caller continues.
    WaitForSingleObject(pi_.hProcess, 10000);
}

HWND Program::Window(std::chrono::milliseconds timeout)
{
    HWND found = nullptr;
    // Hidden windows count too, so the window is found even while the program sits in the tray.
    // The result is null once the timeout is over.
    WaitUntil([&] { return (found = FindTopLevel(Pid(), L"TForm11", L"Kalender", false)) != nullptr; }, timeout);
    return found;
}

HWND Program::TrayWindow(std::chrono::milliseconds timeout)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindTopLevel(Pid(), L"TrayIconWindow", nullptr, false)) != nullptr; }, timeout);
    return found;
}

bool Program::Sync()
{
    DWORD_PTR result = 0;
    const HWND target = TrayWindow();
    // WM_NULL has no effect of its own; its answer shows that the thread of the tray window is
    // taking messages. The time limit and SMTO_ABORTIFHUNG turn a stuck program into false instead
    // of a stuck test.
    return target && SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
}

void Program::WaitReady()
{
    // The tray window comes last in building the window; two round trips through
    // the queue make sure the creation handler is over and the loop runs.
    Window();
    TrayWindow();
    Sync();
    Sync();
}

void Program::TrayNotify(UINT event, POINT at)
{
    // Goes straight to the program's tray window, past the taskbar, packed as the shell does it
    // for version 4 icons: position in wParam, event and icon id in the low and high words of
    // lParam.
    PostMessageW(TrayWindow(), kit::TrayIcon::kCallbackMessage, MAKEWPARAM(at.x, at.y),
                 MAKELPARAM(event, kit::TrayIcon::kIconId));
}

bool Program::RemoveTrayIcon()
{
    NOTIFYICONDATAW icon{sizeof icon};
    icon.hWnd = TrayWindow();
    icon.uID = kit::TrayIcon::kIconId;
    // The shell knows an icon by its window and id, so another process can delete it. The wait
    // looks at the rightmost cell only and needs that cell to become empty.
    return Shell_NotifyIconW(NIM_DELETE, &icon) && WaitUntil([] { return !TrayIconDrawn(); });
}

void Program::TrayMouse(UINT mouseMessage)
{
    POINT mouse{};
    GetCursorPos(&mouse);
    TrayNotify(mouseMessage, mouse);
}

void Program::TrayClick()
{
    TrayMouse(WM_LBUTTONDOWN);
    TrayMouse(WM_LBUTTONUP);
}

void Program::TrayDoubleClick()
{
    // Windows reports a double click as a full first click followed by the double-click message
    // and a second release, so the program handles the single click first.
    TrayMouse(WM_LBUTTONDOWN);
    TrayMouse(WM_LBUTTONUP);
    TrayMouse(WM_LBUTTONDBLCLK);
    TrayMouse(WM_LBUTTONUP);
}

// True means that the menu came and the keys were posted, not that the command has run; callers
// wait for its effect. Quit, for example, posts End and Return to take the last entry.
bool Program::ChooseMenuItem(std::initializer_list<WPARAM> keys)
{
    TrayMouse(WM_RBUTTONUP);
    const HWND menu = WaitMenu();
    if (!menu) return false;
    for (const WPARAM key : keys)
        PostMessageW(menu, WM_KEYDOWN, key, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    return true;
}

bool Program::Quit(DWORD& exitCode)
{
    return ChooseMenuItem({VK_END}) && WaitForExit(exitCode);
}

RECT Program::OpenFromTray()
{
    const HWND window = Window();
    TrayClick();
    // Seen from outside, a restore can end before the window has left the
    // minimized position (-32000): wait for the move too.
    WaitUntil([&] { return IsWindowVisible(window) && !IsIconic(window) && WindowRect(window).left != -32000; });
    Sync();
    return WindowRect(window);
}

HWND VisibleWindowOf(DWORD pid, const wchar_t* className)
{
    return FindTopLevel(pid, className, nullptr, true);
}

HWND Program::FindVisible(const wchar_t* className)
{
    return VisibleWindowOf(Pid(), className);
}

HWND Program::WaitVisible(const wchar_t* className, std::chrono::milliseconds timeout)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindVisible(className)) != nullptr; }, timeout);
    return found;
}

Box Program::WaitMessageBox(std::chrono::milliseconds timeout)
{
    const HWND box = WaitVisible(L"#32770", timeout);
    return box ? ReadMessageBox(box) : Box{};
}

namespace {

// Called for each child of the box and adds to the same Box, so the caller must reset the button
// count before every pass.
BOOL CALLBACK ReadBoxChild(HWND child, LPARAM lParam)
{
    Box& box = *reinterpret_cast<Box*>(lParam);
    wchar_t cls[64] = L"";
    GetClassNameW(child, cls, 64);
    const int id = GetDlgCtrlID(child);
    if (_wcsicmp(cls, L"Button") == 0) ++box.buttons;
    if (_wcsicmp(cls, L"Static") == 0 && id == 0xFFFF) box.text = TextOf(child);
    if (_wcsicmp(cls, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_ICON)) {
        // The stop icon is the red one.
        RECT r;
        GetWindowRect(child, &r);
        const HDC screen = GetDC(nullptr);
        for (int y = r.top; y < r.bottom && !box.stopIcon; ++y)
            for (int x = r.left; x < r.right && !box.stopIcon; ++x) {
                const COLORREF c = GetPixel(screen, x, y);
                // One pixel such as (200, 30, 30) is enough and ends both loops; white fails on
                // green and blue. The colours come from the screen, so the icon must not be
                // covered.
                box.stopIcon = GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80;
            }
        ReleaseDC(nullptr, screen);
    }
    return TRUE;
}

}  // namespace

Box ReadMessageBox(HWND hwnd)
{
    Box box;
    box.window = hwnd;
    box.caption = TextOf(hwnd);
    // The box paints its icon a moment after it shows: look until the stop
    // icon is there, or long enough to say it never came.
    WaitUntil([&] {
        // Each try reads all children again; without the reset, two buttons would count as six
        // after three tries. A box without a stop icon takes the full five seconds.
        box.text.clear();
        box.buttons = 0;
        EnumChildWindows(hwnd, &ReadBoxChild, reinterpret_cast<LPARAM>(&box));
        return box.stopIcon;
    }, 5s);
    return box;
}

void ClickOk(HWND box)
{
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

RECT WindowRect(HWND hwnd)
{
    // The zeros remain when the window is null or gone.
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

HWND ShellTray()
{
    return FindWindowW(L"Shell_TrayWnd", nullptr);
}

POINT TrayCellCenter(int indexFromRight)
{
    RECT client{};
    GetClientRect(ShellTray(), &client);
    // The cells are counted from the right edge, starting at 0. With 16-pixel icons a cell is 20
    // wide, so in a client area 800 wide the centres lie at 790, 770 and so on.
    const int cell = GetSystemMetrics(SM_CXSMICON) + 4;
    return {client.right - cell * indexFromRight - cell / 2, (client.bottom - client.top) / 2};
}

// Is anything drawn in the rightmost cell of the notification area? An empty
// cell is one flat colour.
bool TrayIconDrawn()
{
    const HWND tray = ShellTray();
    if (!tray) return false;
    const POINT center = TrayCellCenter(0);
    const int half = GetSystemMetrics(SM_CXSMICON) / 2;
    const HDC dc = GetDC(tray);
    // Sampled just left of the cell: with 16-pixel icons that is 11 pixels from the centre, while
    // the cell reaches 10.
    const COLORREF background = GetPixel(dc, center.x - half - 3, 1);
    int differing = 0;
    for (int y = center.y - half; y < center.y + half; ++y)
        for (int x = center.x - half; x < center.x + half; ++x)
            differing += GetPixel(dc, x, y) != background;
    ReleaseDC(tray, dc);
    return differing > 10;
}

void MouseOnShellTray(POINT p, std::initializer_list<UINT> mouseMessages)
{
    // The messages go where the mouse would put them: Wine 10 gives each icon a
    // child window of its own inside the taskbar, Wine 8 draws them all in it.
    const HWND tray = ShellTray();
    // Yields the taskbar itself where no child lies at the point, and null only outside it. The
    // point is then converted, since a child expects coordinates of its own.
    HWND target = ChildWindowFromPointEx(tray, p, CWP_SKIPINVISIBLE);
    if (!target) target = tray;
    MapWindowPoints(tray, target, &p, 1);
    for (const UINT message : mouseMessages) {
        // A release carries no button, because the state sent with it is the one after the button
        // went up.
        WPARAM buttons = 0;  // the buttons held while it happens
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) buttons = MK_LBUTTON;
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) buttons = MK_RBUTTON;
        if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK) buttons = MK_MBUTTON;
        PostMessageW(target, message, buttons, MAKELPARAM(p.x, p.y));
    }
}

void ClickShellTray(POINT p)
{
    MouseOnShellTray(p, {WM_LBUTTONDOWN, WM_LBUTTONUP});
}

bool Shown(HWND window)
{
    return IsWindowVisible(window) && !IsIconic(window);
}

// A minimized window still counts as visible to Windows, so on the taskbar it is neither Shown nor
// InTray.
bool InTray(HWND window)
{
    return !IsWindowVisible(window);
}

}  // namespace drive
