#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "kit/sys/Status.h"

namespace kit {

class Form;

// The application object: title, icon, the main form, the message loop and
// the default error report.
class Application {
public:
    // Makes the common controls (month calendar) available, and takes the
    // title, the fatal report's caption: a report of exhausted memory must
    // not need memory for it.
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
        auto form = std::make_unique<F>();
        if (!Report(form->Built())) return;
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

    // The default error report: a failed step's message in a message box
    // owned by the active window, with the title as caption and the stop
    // icon. Returns whether the step was done (nothing is shown then).
    bool Report(const Status& status) noexcept;
    void ShowError(const std::wstring& message) noexcept;
    // While Windows ends the session no message box may hold it up: errors,
    // those of the fatal report (kit/sys/FatalReport.h) too, are then not
    // shown.
    void SetSessionEnding(bool ending) noexcept;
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

}  // namespace kit
