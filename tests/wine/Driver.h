#pragma once
// Drives the real program from outside, as a user and Windows would: starts it
// as a process, finds its windows, clicks its tray icon, reads its message boxes.
#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>

namespace drive {

using namespace std::chrono_literals;

// How long a wait for a state may take before it counts as never reached:
// generous, since the 32-bit program may run emulated (several times slower)
// on a busy machine. A state that is reached ends the wait at once.
constexpr std::chrono::milliseconds kPatience = 60s;

// Polls until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience);

// A fresh folder for one test, with blanks and non-ASCII letters in its path.
std::wstring FreshFolder(const std::wstring& name);
// Copies the program under test into folder; returns the copy's full path.
std::wstring InstallProgram(const std::wstring& folder, const std::wstring& exeName = L"Ombrilune.exe");
// A file built beside the test program (a helper DLL, say).
std::wstring BesideTests(const std::wstring& name);
std::wstring ReadFileText(const std::wstring& path);  // UTF-8/ANSI file as UTF-16 (ASCII content)
void WriteFileText(const std::wstring& path, const std::string& bytes);
// ASCII text as UTF-16, as ReadFileText gives it back.
std::wstring Wide(const std::string& ascii);
// The program's own sections as its save writes them into a file of its own.
std::string OwnSections(int left, int top, int width, int height);
bool FileExists(const std::wstring& path);
// Makes a symbolic link as a user of the Unix side makes it, with ln, run in
// folder (no working folder can be past MAX_PATH): name is the link's Unix
// path from there, relativeTarget where it leads from the link's folder,
// made the link's Windows path (folder + name where empty). Wine shows it to
// programs as the file it leads to. Empty, or what went wrong.
std::string MakeUnixLink(const std::wstring& folder, const std::wstring& relativeTarget, const std::wstring& name,
                         const std::wstring& made = {});
// The names in a folder (its path ends in a backslash), "." and ".." left out.
std::set<std::wstring> FolderNames(const std::wstring& folder);
// An environment variable's text; empty when it is not set.
std::wstring EnvironmentText(const wchar_t* name);

// True while some copy of the program holds its single-instance name.
bool AnyCopyRunning();

struct Box {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    int buttons = 0;      // buttons in the box
    bool stopIcon = false;
};

// A command line to start as it stands, the way Windows runs one at log-on.
struct CommandLine {
    std::wstring text;
};

// A start through Wine's loader with the exe's Unix path: the one way to run
// an exe whose path CreateProcessW refuses (past MAX_PATH characters).
struct ThroughLoader {
    std::wstring exePath;
    std::wstring arguments;
};

class Program {
public:
    explicit Program(const std::wstring& exePath, const std::wstring& arguments = L"");
    explicit Program(const CommandLine& commandLine, bool suspended = false);
    // The loader tells nothing of the process it starts: the program is
    // found by its window, the only copy's, once it is there.
    explicit Program(const ThroughLoader& start);
    // Lets a program created suspended run.
    void Resume();
    ~Program();  // a copy still running at the end of a test is killed
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Pid() const { return pi_.dwProcessId; }
    // Why CreateProcessW failed, 0 when the program started.
    DWORD StartError() const { return startError_; }
    // Waits for the exit; returns false on time-out.
    bool WaitForExit(DWORD& exitCode, std::chrono::milliseconds timeout = kPatience);
    bool Running() const;
    void Kill();

    // The window "Kalender" of this process (hidden ones too), waiting for it.
    HWND Window(std::chrono::milliseconds timeout = kPatience);
    // The hidden window through which the tray icon talks to the shell.
    HWND TrayWindow(std::chrono::milliseconds timeout = kPatience);
    // Waits until the program has finished starting and serves its message loop.
    void WaitReady();

    // The shell's notification about an event on the icon, as it sends it to an
    // icon that asked for version 4 (the program does, and both Wines know it):
    // the event and the icon's id in lParam, a screen point in wParam.
    void TrayNotify(UINT event, POINT at);
    // A mouse event on the icon, where the mouse is.
    void TrayMouse(UINT mouseMessage);
    void TrayClick();        // press and release of the left button
    void TrayDoubleClick();  // as the shell reports it: down, up, double click, up
    // Clicks the tray icon and returns the window's rectangle once restored.
    RECT OpenFromTray();
    // Takes the icon out of the notification area, as a restart of the shell
    // does; true once it is no longer drawn there.
    bool RemoveTrayIcon();

    // Opens the tray icon's menu and chooses an item with the keyboard: the keys
    // move to it (VK_HOME first item, VK_END last, VK_DOWN next), Return chooses.
    bool ChooseMenuItem(std::initializer_list<WPARAM> keys);
    // "Beenden", then waits for the exit; false when the program did not end.
    bool Quit(DWORD& exitCode);

    // A visible window of the given class that belongs to this process.
    HWND FindVisible(const wchar_t* className);
    HWND WaitMenu() { return WaitVisible(L"#32768"); }
    HWND WaitVisible(const wchar_t* className, std::chrono::milliseconds timeout = kPatience);
    Box WaitMessageBox(std::chrono::milliseconds timeout = kPatience);

    // Round trip through the program's message queue (waits until it is idle).
    bool Sync();

private:
    PROCESS_INFORMATION pi_{};
    DWORD startError_ = 0;
};

// A visible top-level window of the given class that belongs to process pid.
HWND VisibleWindowOf(DWORD pid, const wchar_t* className);
Box ReadMessageBox(HWND box);
void ClickOk(HWND box);

// Normal (restored) bounds of a window, read in screen coordinates.
RECT WindowRect(HWND hwnd);
// The window on the screen (visible and not minimized), or put away into the tray.
bool Shown(HWND window);
bool InTray(HWND window);

// The shell's taskbar of the virtual desktop and the rectangle of the icon at
// position index from the right (0 = rightmost).
HWND ShellTray();
POINT TrayCellCenter(int indexFromRight);
// Is anything drawn in the rightmost cell of the notification area?
bool TrayIconDrawn();
// Posts mouse messages to the taskbar's notification area, as the mouse would.
void MouseOnShellTray(POINT clientPoint, std::initializer_list<UINT> mouseMessages);
// A left click there.
void ClickShellTray(POINT clientPoint);

}  // namespace drive
