#pragma once
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "kit/sys/Handle.h"
#include "kit/ui/Window.h"
#include "rules/TrayCallback.h"

namespace kit {

class Form;
class PopupMenu;

// The program's icon in the notification area, with the application's icon and
// title. It talks to the shell through a hidden top-level window of its own, so
// that it also hears the shell announce itself ("TaskbarCreated"). It asks the
// shell for its current form of messages (version 4), in which the icon also
// answers the keyboard; a shell that does not know it keeps the oldest form.
class TrayIcon : private Window {
public:
    // Built with its owner, which hears should the icon's window not come into being.
    TrayIcon(Form& owner, PopupMenu* popupMenu, bool visible);
    ~TrayIcon() override;

    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool visible);

    std::wstring BalloonTitle;
    std::wstring BalloonHint;
    UINT BalloonTimeout = 10000;  // milliseconds
    void ShowBalloonHint();

    // Release of the left button after a press on the icon; Enter or Space on it.
    std::function<void()> OnClick;
    // Double click with any button.
    std::function<void()> OnDblClick;

    static constexpr UINT kCallbackMessage = WM_APP + 1;
    static constexpr UINT kIconId = 1;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Add() noexcept;
    void Remove() noexcept;
    void HandleCallback(const rules::TrayEvent& event);
    void ShowMenu(POINT at, bool fromKeyboard);

    PopupMenu* popupMenu_;
    NOTIFYICONDATAW data_{};
    UniqueHicon icon_;
    UINT taskbarCreated_;
    bool visible_ = false;  // what the program wants
    bool shown_ = false;    // what the shell has
    bool version4_ = false; // the shell speaks version 4 to this icon
    rules::TrayClicks clicks_;
};

}  // namespace kit
