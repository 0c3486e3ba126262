#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

namespace kit {

class Form;

// Runs f; an exception that escapes it goes to the default error report.
// Returns false when f failed. This is where the program's exceptions stop.
template <class F>
bool Guarded(F&& f) noexcept;

// The application object: title, icon, the main form, the message loop and
// the default error report.
class Application {
public:
    // Makes the common controls (month calendar) available.
    void Initialize();

    // The main form carries its own taskbar button.
    bool MainFormOnTaskBar = false;
    // Cleared by a form that starts hidden: Run then shows nothing.
    bool ShowMainForm = true;

    // Builds the main form from its design and runs its creation handler (an
    // error there is reported and the form is kept). The program has one form:
    // a second call changes nothing. A form that cannot be built is reported,
    // and Run then has nothing to run.
    template <class F>
    void CreateForm(F*& reference) noexcept
    {
        if (mainForm_) return;
        std::unique_ptr<F> form;
        if (!Guarded([&] { form = std::make_unique<F>(); })) return;
        reference = form.get();
        AddForm(std::move(form));
    }

    // Shows the main form unless told not to, runs the message loop until
    // Terminate, then destroys the forms.
    void Run();
    void Terminate() noexcept;

    // Brings the main window (or its last active pop-up) to the foreground.
    void BringToFront() noexcept;

    Form* MainForm() const noexcept { return mainForm_.get(); }
    const std::wstring& Title();

    // The default error report for the exception being handled: a message box
    // owned by the active window, with the title as caption and the stop icon.
    void HandleException() noexcept;
    void ShowError(const std::wstring& message) noexcept;
    // While Windows ends the session no message box may hold it up: errors
    // are then not shown.
    void SetSessionEnding(bool ending) noexcept { sessionEnding_ = ending; }
    // The session ends for good and window `told` has heard it: the program's
    // other windows hear it too, then the process ends with exit code 0,
    // whatever it was doing. Returns only to the windows it tells.
    void EndSession(HWND told) noexcept;

private:
    void AddForm(std::unique_ptr<Form> form) noexcept;
    void PreviewKey(const MSG& msg);

    std::unique_ptr<Form> mainForm_;
    std::wstring title_;
    bool sessionEnding_ = false;
    bool sessionEnded_ = false;
};

// The program's one application object.
extern Application App;

template <class F>
bool Guarded(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        App.HandleException();
        return false;
    }
}

}  // namespace kit
