#include "kit/TrayIcon.h"

#include <algorithm>

#include "kit/Application.h"
#include "kit/Icon.h"
#include "kit/PopupMenu.h"
#include "kit/SystemLibrary.h"

namespace kit {

namespace {

template <std::size_t N>
void CopyTruncated(wchar_t (&to)[N], const std::wstring& from)
{
    const std::size_t n = std::min(from.size(), N - 1);
    from.copy(to, n);
    to[n] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(PopupMenu* popupMenu, bool visible)
    : popupMenu_(popupMenu), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated"))
{
    // A hidden top-level window, not a message-only one: those miss broadcasts.
    CreateHandle({L"TrayIconWindow"}, WS_EX_TOOLWINDOW, L"", WS_POPUP, 0, 0, 0, 0);

    // At the size the notification area draws it: the small icon at the system's DPI.
    icon_.reset(LoadIconAt(GetModuleHandleW(nullptr), L"MAINICON", GetSystemMetrics(SM_CXSMICON)));
    // Its window carries it too, so that what the shell was given can be seen from outside.
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
    data_.cbSize = sizeof data_;
    data_.hWnd = Handle();
    data_.uID = kIconId;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = kCallbackMessage;
    data_.hIcon = icon_.get();
    CopyTruncated(data_.szTip, App.Title());  // taken once: at most 127 characters
    SetVisible(visible);
}

TrayIcon::~TrayIcon()
{
    Remove();
    DestroyHandle();
}

void TrayIcon::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    if (visible)
        Add();
    else
        Remove();
}

void TrayIcon::Add() noexcept
{
    // The shell may not be ready (at log-on); TaskbarCreated will bring the icon later.
    shown_ = NotifyIcon(NIM_ADD, &data_);
}

void TrayIcon::Remove() noexcept
{
    if (shown_) NotifyIcon(NIM_DELETE, &data_);
    shown_ = false;
}

void TrayIcon::ShowBalloonHint()
{
    NOTIFYICONDATAW balloon = data_;
    balloon.uFlags = NIF_INFO;
    CopyTruncated(balloon.szInfoTitle, BalloonTitle);
    CopyTruncated(balloon.szInfo, BalloonHint);
    balloon.dwInfoFlags = NIIF_NONE;
    balloon.uTimeout = BalloonTimeout;
    NotifyIcon(NIM_MODIFY, &balloon);
}

void TrayIcon::ShowMenu()
{
    if (!popupMenu_) return;
    // Foreground first, or the menu stays open when the user clicks elsewhere.
    SetForegroundWindow(Handle());
    POINT at;
    GetCursorPos(&at);
    popupMenu_->Popup(at, Handle());
    // Lets the menu close properly the next time it is opened.
    PostMessageW(Handle(), WM_NULL, 0, 0);
}

LRESULT TrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallbackMessage) {
        switch (LOWORD(lParam)) {
        case WM_LBUTTONDOWN:
            leftPressed_ = true;
            break;
        case WM_LBUTTONUP:
            if (std::exchange(leftPressed_, false) && OnClick) OnClick();
            break;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
            if (OnDblClick) OnDblClick();
            break;
        case WM_RBUTTONUP:
            ShowMenu();
            break;
        }
        return 0;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        // The shell restarted. Delete first: a shell that kept the icon refuses a second add.
        if (visible_) {
            NotifyIcon(NIM_DELETE, &data_);
            Add();
        }
        return 0;
    }
    if (message == WM_ENDSESSION && wParam) {
        Remove();
        return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace kit
