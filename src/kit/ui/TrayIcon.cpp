#include "kit/ui/TrayIcon.h"

#include <algorithm>

#include "kit/sys/SystemLibrary.h"
#include "kit/ui/Application.h"
#include "kit/ui/Form.h"
#include "kit/ui/Icon.h"
#include "kit/ui/PopupMenu.h"

namespace kit {

namespace {

template <std::size_t N>
void CopyTruncated(wchar_t (&to)[N], const std::wstring& from)
{
    const std::size_t n = std::min(from.size(), N - 1);
    from.copy(to, n);
    to[n] = L'\0';
}

static_assert(rules::tray::kLeftDown == WM_LBUTTONDOWN && rules::tray::kLeftUp == WM_LBUTTONUP &&
              rules::tray::kLeftDoubleClick == WM_LBUTTONDBLCLK && rules::tray::kRightUp == WM_RBUTTONUP &&
              rules::tray::kRightDoubleClick == WM_RBUTTONDBLCLK && rules::tray::kMiddleDoubleClick == WM_MBUTTONDBLCLK &&
              rules::tray::kContextMenu == WM_CONTEXTMENU && rules::tray::kSelect == NIN_SELECT &&
              rules::tray::kKeySelect == NIN_KEYSELECT);

}  // namespace

TrayIcon::TrayIcon(Form& owner, PopupMenu* popupMenu, bool visible)
    : popupMenu_(popupMenu), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated"))
{
    // A hidden top-level window, not a message-only one: those miss broadcasts.
    Status created = CreateHandle({L"TrayIconWindow"}, WS_EX_TOOLWINDOW, L"", WS_POPUP, 0, 0, 0, 0);
    if (!created) {
        owner.NoteBuilt(std::move(created));
        return;
    }

    // At the size the notification area draws it: the small icon at the system's DPI.
    icon_.reset(LoadIconAt(GetModuleHandleW(nullptr), L"MAINICON", GetSystemMetrics(SM_CXSMICON)));
    // Its window carries it too, so that what the shell was given can be seen from outside.
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
    data_.cbSize = sizeof data_;
    data_.hWnd = Handle();
    data_.uID = kIconId;
    // In version 4 the shell shows the tip only when asked to.
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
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
    // The version belongs to the icon the shell has now: asked for after every add.
    NOTIFYICONDATAW version = data_;
    version.uVersion = NOTIFYICON_VERSION_4;
    version4_ = shown_ && NotifyIcon(NIM_SETVERSION, &version);
}

void TrayIcon::Remove() noexcept
{
    if (shown_) NotifyIcon(NIM_DELETE, &data_);
    shown_ = false;
}

void TrayIcon::ShowBalloonHint()
{
    NOTIFYICONDATAW balloon = data_;
    balloon.uFlags = NIF_INFO | NIF_SHOWTIP;
    CopyTruncated(balloon.szInfoTitle, BalloonTitle);
    CopyTruncated(balloon.szInfo, BalloonHint);
    balloon.dwInfoFlags = NIIF_NONE;
    balloon.uTimeout = BalloonTimeout;
    NotifyIcon(NIM_MODIFY, &balloon);
}

void TrayIcon::ShowMenu(POINT at, bool fromKeyboard)
{
    if (!popupMenu_) return;
    // Escape from a menu opened by key: the keys go back to the notification area.
    if (!popupMenu_->Popup(at, Handle()) && fromKeyboard && version4_) NotifyIcon(NIM_SETFOCUS, &data_);
}

void TrayIcon::HandleCallback(const rules::TrayEvent& event)
{
    if (event.icon != kIconId) return;
    switch (clicks_.Next(event.kind)) {
    case rules::TrayAction::Click:
        if (OnClick) OnClick();
        break;
    case rules::TrayAction::DoubleClick:
        if (OnDblClick) OnDblClick();
        break;
    case rules::TrayAction::MenuAtMouse: {
        POINT mouse;
        GetCursorPos(&mouse);
        ShowMenu(mouse, false);
        break;
    }
    case rules::TrayAction::MenuAtAnchor:
        // Shift+F10 or the menu key: at the icon, wherever the mouse is.
        ShowMenu({event.x, event.y}, true);
        break;
    case rules::TrayAction::None:
        break;
    }
}

LRESULT TrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallbackMessage) {
        HandleCallback(rules::ReadTrayCallback(wParam, lParam, version4_));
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
