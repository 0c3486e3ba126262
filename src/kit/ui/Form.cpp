#include "kit/ui/Form.h"

#include <algorithm>

#include "kit/ui/Application.h"
#include "kit/ui/Dpi.h"
#include "kit/ui/Icon.h"
#include "kit/ui/Screen.h"
#include "rules/Placement.h"

namespace kit {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;

// Placement rectangles are in workspace coordinates; our settings are in screen pixels.
POINT WorkspaceOffset(HWND hwnd, const RECT& rect)
{
    if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return {0, 0};
    MONITORINFO mi{sizeof mi};
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY), &mi)) return {0, 0};
    return {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
}

}  // namespace

Form::Form(const FormDesign& design)
    : design_(design), keyPreview_(design.keyPreview), state_(design.windowState), dpi_(SystemDpi())
{
    ClassInfo cls{design.className};
    cls.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // Created hidden: the creation handler places it before it is first shown.
    RECT frame{0, 0, rules::ScaleToDpi(design.clientWidth, dpi_), rules::ScaleToDpi(design.clientHeight, dpi_)};
    AdjustWindowRectForDpi(frame, kStyle, 0, dpi_);
    NoteBuilt(CreateHandle(cls, 0, design.caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                           frame.bottom - frame.top));
    if (!built_) return;

    // Its monitor may have another DPI than the system.
    const UINT dpi = WindowDpi(Handle());
    if (dpi != dpi_) {
        frame = {0, 0, rules::ScaleToDpi(design.clientWidth, dpi), rules::ScaleToDpi(design.clientHeight, dpi)};
        AdjustWindowRectForDpi(frame, kStyle, 0, dpi);
        SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ApplyDpi(dpi);
}

Form::~Form()
{
    DestroyHandle();
}

void Form::NoteBuilt(Status status)
{
    if (built_ && !status) built_ = std::move(status);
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
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    KeepOnScreen();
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
    for (Control* c : controls_) c->FormHidden();
    // Reported here so that whoever hid the form goes on with its next step.
    if (OnHide) App.Report(OnHide());
}

void Form::Close()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) return;
    CloseAction action = CloseAction::Hide;
    if (OnClose && !App.Report(OnClose(action))) return;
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
    if (!Visible() || !change) return;  // a hidden form only records it
    switch (state) {
    case WindowState::Minimized: ShowWindow(Handle(), SW_MINIMIZE); break;
    case WindowState::Maximized: ShowWindow(Handle(), SW_MAXIMIZE); break;
    case WindowState::Normal:
        KeepOnScreen();  // restored where it can be seen
        ShowWindow(Handle(), SW_RESTORE);
        break;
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
    // Bounds are restored as they were saved: moving onto a monitor of another
    // DPI rebuilds the font, but keeps this rectangle.
    placing_ = true;
    if (!IsIconic(Handle())) {
        SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        placing_ = false;
        return;
    }
    // Moving a minimized window would not touch its restored bounds.
    WINDOWPLACEMENT wp{sizeof wp};
    GetWindowPlacement(Handle(), &wp);
    RECT r = bounds;
    const POINT offset = WorkspaceOffset(Handle(), r);
    OffsetRect(&r, -offset.x, -offset.y);
    wp.rcNormalPosition = r;
    if (!Visible()) wp.showCmd = SW_HIDE;
    wp.flags = 0;
    SetWindowPlacement(Handle(), &wp);
    placing_ = false;
}

void Form::KeepOnScreen()
{
    // A window saved on a monitor that is gone would open where nobody sees
    // it, and be saved there again. The file changes only with the next save.
    // Where an earlier rescue placed it and it has not moved since, it is
    // placed anew from where it was saved: the work areas may have changed
    // since (a taskbar that came up after the window was first shown).
    const RECT b = Bounds();
    const rules::Rect now{b.left, b.top, b.right, b.bottom};
    const rules::Rect saved = rescued_ && now == rescuedTo_ ? rescuedFrom_ : now;
    const rules::Rect r = rules::KeepOnScreen(saved, Screen::WorkAreas());
    rescued_ = r != saved;
    if (rescued_) {
        rescuedFrom_ = saved;
        rescuedTo_ = r;
    }
    if (r != now) SetBounds({r.left, r.top, r.right, r.bottom});
}

void Form::ApplyDpi(UINT dpi)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    UniqueHfont font(CreateFontW(rules::ScaleToDpi(design_.fontHeight, static_cast<int>(dpi)), 0, 0, 0, FW_NORMAL,
                                 FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, design_.fontName));
    UniqueHicon smallIcon(LoadIconAt(instance, L"MAINICON", SystemMetric(SM_CXSMICON, dpi)));
    UniqueHicon bigIcon(LoadIconAt(instance, L"MAINICON", SystemMetric(SM_CXICON, dpi)));
    dpi_ = dpi;
    // The controls let go of the old font before it is deleted.
    for (Control* c : controls_)
        SendMessageW(c->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.get()));
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon.get()));
    smallIcon_ = std::move(smallIcon);
    bigIcon_ = std::move(bigIcon);
}

void Form::SetMinimumSize(MINMAXINFO& info) const
{
    SIZE minimum{0, 0};
    for (const Control* c : controls_) {
        const SIZE s = c->MinimumSize();
        minimum.cx = std::max(minimum.cx, s.cx);
        minimum.cy = std::max(minimum.cy, s.cy);
    }
    if (minimum.cx <= 0 || minimum.cy <= 0) return;
    RECT frame{0, 0, minimum.cx, minimum.cy};
    AdjustWindowRectForDpi(frame, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)),
                           static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)), dpi_);
    info.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
}

void Form::KeyUp(const MSG& msg)
{
    if (!keyPreview_ || !OnKeyUp) return;
    WORD key = static_cast<WORD>(msg.wParam);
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
        Close();
        return 0;
    case WM_QUERYENDSESSION: {
        // The form goes away as on any close request, but never vetoes the end of
        // the session, nor holds it up with a message: a tray program must not
        // stand in the way of the user's log-off.
        App.SetSessionEnding(true);
        bool canClose = true;
        if (OnCloseQuery) OnCloseQuery(canClose);
        return TRUE;
    }
    case WM_ENDSESSION:
        // Cancelled: errors are shown again. Ended: no close event; the
        // application ends the program once this message is handled.
        if (!wParam) App.SetSessionEnding(false);
        return 0;
    case WM_SIZE:
        if (Visible()) {
            if (wParam == SIZE_MINIMIZED) state_ = WindowState::Minimized;
            else if (wParam == SIZE_MAXIMIZED) state_ = WindowState::Maximized;
            else if (wParam == SIZE_RESTORED) state_ = WindowState::Normal;
        }
        LayOut();
        return 0;
    case WM_SYSCOMMAND:
        // Restored from the taskbar or the system menu: to where it can be seen.
        if ((wParam & 0xFFF0) == SC_RESTORE && IsIconic(Handle())) {
            if (OnRestore) OnRestore();
            KeepOnScreen();
        }
        return Window::HandleMessage(message, wParam, lParam);
    case WM_TIMECHANGE:
        if (OnClockChange) OnClockChange();
        return 0;
    case WM_POWERBROADCAST:
        if ((wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) && OnClockChange) OnClockChange();
        return Window::HandleMessage(message, wParam, lParam);
    case WM_GETMINMAXINFO:
        SetMinimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_DPICHANGED: {
        // Moved onto a monitor of another DPI. Taken from the message: the
        // window may not know its new DPI yet.
        ApplyDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        if (!placing_)
            SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETFOCUS:
        FocusFirstControl();
        return 0;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        // Only top-level windows hear of a changed setting (the locale, say)
        // or of changed system colours; the common controls must be told.
        for (Control* c : controls_) SendMessageW(c->Handle(), message, wParam, lParam);
        return Window::HandleMessage(message, wParam, lParam);
    default:
        return Window::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace kit
