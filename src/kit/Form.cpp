/*
 * Runs a top-level window whose child controls each fill the client area, and turns window
 * messages into the form's events. The window is made hidden in the constructor; state_ holds the
 * state to show it in and follows WM_SIZE once it is visible. WM_CLOSE and direct calls both go
 * through Close, which asks the handlers and then hides the form or, for the main form, ends the
 * application. Bounds are exchanged in screen pixels and converted where a window placement needs
 * workspace coordinates.
 */
#include "kit/Form.h"

#include <algorithm>

#include "kit/Application.h"
#include "kit/Exception.h"

namespace kit {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;

// Placement rectangles are in workspace coordinates; our settings are in screen pixels.
POINT WorkspaceOffset(HWND hwnd, const RECT& rect)
{
    // Placements of tool windows are in screen coordinates already.
    if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return {0, 0};
    MONITORINFO mi{sizeof mi};
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY), &mi)) return {0, 0};
    // With a 40 pixel taskbar along the top of the monitor this is {0, 40}: added to a placement
    // it gives screen pixels, subtracted from screen pixels it gives a placement.
    return {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
}

}  // namespace

Form::Form(const FormDesign& design) : keyPreview_(design.keyPreview), state_(design.windowState)
{
    font_.reset(CreateFontW(design.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, design.fontName));
    // The design gives the client size. The frame grows outwards from it, so left and top turn
    // negative and the window's size is the difference of the edges.
    RECT frame{0, 0, design.clientWidth, design.clientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    ClassInfo cls{design.className};
    cls.icon = App.Icon();
    cls.smallIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    cls.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // Created hidden: the creation handler places it before it is first shown.
    CreateHandle(cls, 0, design.caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                 frame.bottom - frame.top);
}

Form::~Form()
{
    // Done here, while font_ and controls_ still exist: the controls use the font, and messages
    // may still arrive until the window is gone.
    DestroyHandle();
}

void Form::DoCreate()
{
    if (OnCreate) OnCreate();
}

void Form::SetAppWindow() noexcept
{
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
}

void Form::AddControl(Control& control)
{
    // Only the pointer is kept and nothing here removes it, so the control must live as long as
    // the form handles messages. Its window must exist already, as the font and size are set at
    // once.
    controls_.push_back(&control);
    SendMessageW(control.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    LayOut();
}

bool Form::Visible() const noexcept
{
    return IsWindowVisible(Handle());
}

void Form::Show()
{
    if (Visible()) {
        // Raises the form without activating it; a minimized one stays minimized.
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    switch (state_) {
    case WindowState::Minimized: ShowWindow(Handle(), SW_SHOWMINNOACTIVE); break;
    case WindowState::Maximized: ShowWindow(Handle(), SW_SHOWMAXIMIZED); break;
    case WindowState::Normal: ShowWindow(Handle(), SW_SHOWNORMAL); break;
    }
}

void Form::Hide()
{
    if (!Visible()) return;  // hiding a hidden form is no event
    ShowWindow(Handle(), SW_HIDE);
    // Reported here so that whoever hid the form goes on with its next step.
    if (OnHide) Guarded([&] { OnHide(); });
}

// OnCloseQuery can veto, and OnClose can still choose None to leave the form as it is. The main
// form ends the application instead of hiding, so OnHide is not called for it here.
void Form::Close()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) return;
    CloseAction action = CloseAction::Hide;
    if (OnClose) OnClose(action);
    if (action == CloseAction::None) return;
    if (App.MainForm() == this)
        App.Terminate();
    else
        Hide();
}

WindowState Form::GetWindowState() const noexcept
{
    if (!Visible()) return state_;
    if (IsIconic(Handle())) return WindowState::Minimized;
    if (IsZoomed(Handle())) return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::SetWindowState(WindowState state)
{
    const bool change = GetWindowState() != state;
    state_ = state;
    // ShowWindow would make a hidden form appear; Show applies state_ later.
    if (!Visible() || !change) return;  // a hidden form only records it
    switch (state) {
    case WindowState::Minimized: ShowWindow(Handle(), SW_MINIMIZE); break;
    case WindowState::Maximized: ShowWindow(Handle(), SW_MAXIMIZE); break;
    case WindowState::Normal: ShowWindow(Handle(), SW_RESTORE); break;
    }
}

RECT Form::Bounds() const
{
    // The placement knows the restored bounds also while minimized or hidden.
    WINDOWPLACEMENT wp{sizeof wp};
    GetWindowPlacement(Handle(), &wp);
    RECT r = wp.rcNormalPosition;
    const POINT offset = WorkspaceOffset(Handle(), r);
    OffsetRect(&r, offset.x, offset.y);
    return r;
}

void Form::SetBounds(const RECT& bounds)
{
    if (!IsIconic(Handle())) {
        SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Moving a minimized window would not touch its restored bounds.
    WINDOWPLACEMENT wp{sizeof wp};
    GetWindowPlacement(Handle(), &wp);
    RECT r = bounds;
    const POINT offset = WorkspaceOffset(Handle(), r);
    // With an offset of {0, 40}, a screen top of 100 is stored as 60, and Bounds adds the 40 back.
    OffsetRect(&r, -offset.x, -offset.y);
    wp.rcNormalPosition = r;
    // SetWindowPlacement also applies showCmd, so a hidden form would otherwise appear.
    if (!Visible()) wp.showCmd = SW_HIDE;
    // Drops a remembered "restore to maximized", so that the next restore uses the bounds just
    // set.
    wp.flags = 0;
    SetWindowPlacement(Handle(), &wp);
}

void Form::KeyUp(const MSG& msg)
{
    if (!keyPreview_ || !OnKeyUp) return;
    WORD key = static_cast<WORD>(msg.wParam);
    // A negative state means the key is down, as of the message being handled rather than this
    // moment.
    const ShiftState shift{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
    OnKeyUp(key, shift);
}

void Form::LayOut() noexcept
{
    RECT client;
    GetClientRect(Handle(), &client);
    for (Control* c : controls_)
        MoveWindow(c->Handle(), 0, 0, client.right, client.bottom, TRUE);
}

void Form::FocusFirstControl() noexcept
{
    if (!controls_.empty()) SetFocus(controls_.front()->Handle());
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Not passed on, because the default handling would destroy the window even after a veto.
        Close();
        return 0;
    case WM_QUERYENDSESSION: {
        // The form goes away as on any close request, but never vetoes the end of
        // the session, nor holds it up with a message: a tray program must not
        // stand in the way of the user's log-off.
        App.SetSessionEnding(true);
        bool canClose = true;
        // Runs after the flag is set, so that errors in the handler are already held back; its
        // answer is dropped.
        if (OnCloseQuery) Guarded([&] { OnCloseQuery(canClose); });
        return TRUE;
    }
    case WM_ENDSESSION:
        // Cancelled: errors are shown again. Ended: no close event; the
        // application ends the program once this message is handled.
        if (!wParam) App.SetSessionEnding(false);
        return 0;
    case WM_SIZE:
        // Sizes that arrive while the form is hidden must not overwrite the state recorded for the
        // next Show.
        if (Visible()) {
            if (wParam == SIZE_MINIMIZED) state_ = WindowState::Minimized;
            else if (wParam == SIZE_MAXIMIZED) state_ = WindowState::Maximized;
            else if (wParam == SIZE_RESTORED) state_ = WindowState::Normal;
        }
        LayOut();
        return 0;
    case WM_GETMINMAXINFO: {
        SIZE minimum{0, 0};
        for (const Control* c : controls_) {
            const SIZE s = c->MinimumSize();
            // Width and height are taken separately, since the controls share one area: minimums
            // of 230x160 and 200x180 give 230x180.
            minimum.cx = std::max(minimum.cx, s.cx);
            minimum.cy = std::max(minimum.cy, s.cy);
        }
        // Without a minimum in both directions the system's own limits stay.
        if (minimum.cx > 0 && minimum.cy > 0) {
            RECT frame{0, 0, minimum.cx, minimum.cy};
            AdjustWindowRectEx(&frame, GetWindowLongW(Handle(), GWL_STYLE), FALSE,
                               GetWindowLongW(Handle(), GWL_EXSTYLE));
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        }
        return 0;
    }
    case WM_SETFOCUS:
        FocusFirstControl();
        return 0;
    default:
        return Window::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace kit
