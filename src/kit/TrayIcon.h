#pragma once
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "kit/Handle.h"
#include "kit/Window.h"

namespace kit {

class PopupMenu;

// The program's icon in the notification area, with the application's icon and
// title. It talks to the shell through a hidden top-level window of its own, so
// that it also hears the shell announce itself ("TaskbarCreated").
class TrayIcon : private Window {
public:
    TrayIcon(PopupMenu* popupMenu, bool visible);
    ~TrayIcon() override;

    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool visible);

    std::wstring BalloonTitle;
    std::wstring BalloonHint;
    UINT BalloonTimeout = 10000;  // milliseconds
    void ShowBalloonHint();

    // Release of the left button after a press on the icon.
    std::function<void()> OnClick;
    // Double click with any button.
    std::function<void()> OnDblClick;

    static constexpr UINT kCallbackMessage = WM_APP + 1;
    static constexpr UINT kIconId = 1;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Add() noexcept;
    void Remove() noexcept;
    void ShowMenu();

    PopupMenu* popupMenu_;
    NOTIFYICONDATAW data_{};
    UniqueHicon icon_;
    UINT taskbarCreated_;
    bool visible_ = false;  // what the program wants
    bool shown_ = false;    // what the shell has
    bool leftPressed_ = false;
};

}  // namespace kit
