#include "kit/ui/Application.h"

#include <commctrl.h>

#include "kit/sys/ExePath.h"
#include "kit/sys/FatalReport.h"
#include "kit/sys/SystemLibrary.h"
#include "kit/ui/Form.h"
#include "rules/MessageText.h"
#include "rules/Title.h"

namespace kit {

Application App;

void Application::Initialize()
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES};
    InitCommonControls(&icc);
    Title();
}

void Application::AddForm(std::unique_ptr<Form> form) noexcept
{
    mainForm_ = std::move(form);
    if (MainFormOnTaskBar) mainForm_->SetAppWindow();
    mainForm_->DoCreate();
}

void Application::Run()
{
    if (!mainForm_) return;
    if (ShowMainForm) mainForm_->Show();

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        PreviewKey(msg);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    // Hide first, while the form is whole: a visible form still reports its hiding.
    mainForm_->Hide();
    mainForm_.reset();
}

void Application::PreviewKey(const MSG& msg)
{
    if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) return;
    const HWND form = mainForm_->Handle();
    if (!form || (msg.hwnd != form && !IsChild(form, msg.hwnd))) return;
    // The form sees the key before the focused control; the key is passed on unchanged.
    mainForm_->KeyUp(msg);
}

void Application::Terminate() noexcept
{
    PostQuitMessage(0);
}

namespace {

BOOL CALLBACK TellSessionEnd(HWND hwnd, LPARAM told)
{
    if (hwnd != reinterpret_cast<HWND>(told)) SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
    return TRUE;
}

}  // namespace

void Application::EndSession(HWND told) noexcept
{
    if (sessionEnded_) return;  // one of the windows told below
    sessionEnded_ = true;
    SetSessionEnding(true);
    // Windows may end the process at any moment once the end is answered, and
    // a modal loop we may be in (an open menu, a message box, the user moving
    // the window) would keep our own loop from ever seeing a quit message. So
    // the program ends right here: the settings were saved when the session
    // asked, and each of our windows tidies up first (the tray icon leaves
    // the notification area).
    EnumThreadWindows(GetCurrentThreadId(), &TellSessionEnd, reinterpret_cast<LPARAM>(told));
    ExitProcess(0);
}

void Application::BringToFront() noexcept
{
    if (!mainForm_ || !mainForm_->Handle()) return;
    const HWND popup = GetLastActivePopup(mainForm_->Handle());
    if (IsWindowVisible(popup) && IsWindowEnabled(popup)) SetForegroundWindow(popup);
}

const std::wstring& Application::Title()
{
    if (title_.empty()) {
        title_ = rules::ApplicationTitle(ExePath());
        if (!title_.empty()) SetFatalReportCaption(title_.c_str());
    }
    return title_;
}

bool Application::Report(const Status& status) noexcept
{
    if (!status) ShowError(status.Message());
    return status.Ok();
}

void Application::ShowError(const std::wstring& message) noexcept
{
    if (sessionEnding_) return;
    const std::wstring text = rules::ErrorReportText(message);
    MessageBoxW(GetActiveWindow(), text.c_str(), Title().c_str(), MB_OK | MB_ICONSTOP);
}

void Application::SetSessionEnding(bool ending) noexcept
{
    sessionEnding_ = ending;
    SetFatalReportQuiet(ending);
}

}  // namespace kit
