#pragma once
#include <windows.h>

#include "kit/sys/Handle.h"
#include "kit/sys/Status.h"

namespace kit {

// Owner of one system window. Every message of every window of the program
// enters through Window's procedure.
class Window {
public:
    Window() = default;
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const noexcept { return handle_.get(); }

protected:
    struct ClassInfo {
        const wchar_t* name;
        HICON icon = nullptr;
        HICON smallIcon = nullptr;
        HBRUSH background = nullptr;
    };
    // Registers the class on first use and creates the window.
    Status CreateHandle(const ClassInfo& cls, DWORD exStyle, const wchar_t* caption, DWORD style,
                      int x, int y, int width, int height);
    void DestroyHandle() noexcept { handle_.reset(); }

    // The default hands the message to Windows.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    UniqueHwnd handle_;
};

}  // namespace kit
