#pragma once
// What a screen reader gets of a window in another process: the accessible
// object of its client area, read through oleacc as a client reads it, and
// the name changes the window announces, heard through a WinEvent hook.
#include <windows.h>

#include <string>

namespace drive {

class ScreenReader {
public:
    // Listens to the process that owns window from now on.
    explicit ScreenReader(HWND window);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Whether the object could be had at all (AccessibleObjectFromWindow).
    bool Reaches();
    // The object's own answers (CHILDID_SELF); empty, 0 or -1 without one.
    std::wstring Name();
    std::wstring Value();
    LONG Role();
    long ChildCount();
    // The same questions to the standard object that the system makes for
    // any window, in this process: what the control's answer falls back to.
    LONG StandardRole();
    long StandardChildCount();

    // Name changes announced for the window's client area since the start:
    // the hook's calls arrive with this thread's messages, which it takes.
    int NameChanges();
    int ValueChanges();

private:
    HWND window_;
    HWINEVENTHOOK hook_ = nullptr;
    bool com_ = false;
};

}  // namespace drive
