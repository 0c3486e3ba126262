#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "kit/sys/Handle.h"
#include "kit/sys/Status.h"
#include "kit/ui/Window.h"
#include "rules/Placement.h"

namespace kit {

enum class WindowState { Normal, Minimized, Maximized };
enum class CloseAction { None, Hide };

struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// A form as designed: what it looks like before its creation handler runs.
struct FormDesign {
    const wchar_t* className = L"";
    const wchar_t* caption = L"";
    // Measures at 96 dpi: at another DPI each is scaled by DPI/96.
    int clientWidth = 0;
    int clientHeight = 0;
    const wchar_t* fontName = L"Tahoma";
    int fontHeight = -11;  // pixels
    bool keyPreview = false;
    WindowState windowState = WindowState::Normal;
};

// A child window that fills its form's client area and follows its size.
class Control {
public:
    virtual ~Control() = default;
    virtual HWND Handle() const noexcept = 0;
    // The smallest client area the control can live with.
    virtual SIZE MinimumSize() const = 0;
    // Its form went out of sight (into the tray): what the control keeps only
    // for painting can go, so that an idle program holds no more than it needs.
    virtual void FormHidden() noexcept {}
};

// A sizeable top-level window with system menu and close button only.
class Form : public Window {
public:
    explicit Form(const FormDesign& design);
    ~Form() override;

    // Whether the form and the components built with it (which tell it
    // through NoteBuilt) all came into being; else the first failure.
    const Status& Built() const noexcept { return built_; }
    void NoteBuilt(Status status);

    void Show();
    void Hide();
    void Close();
    bool Visible() const noexcept;

    WindowState GetWindowState() const noexcept;
    void SetWindowState(WindowState state);

    // The normal (restored) bounds in screen pixels, frame included.
    RECT Bounds() const;
    void SetBounds(const RECT& bounds);

    HFONT Font() const noexcept { return font_.get(); }
    // The DPI the form is drawn for: that of its monitor.
    UINT Dpi() const noexcept { return dpi_; }
    // Child controls in tab order; the first gets the focus.
    void AddControl(Control& control);

    // The events that can fail give back a Status: a failed close event is
    // reported and ends the close there; a failed hide event is reported and
    // the form is hidden all the same.
    std::function<void()> OnCreate;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<Status(CloseAction& action)> OnClose;
    std::function<Status()> OnHide;
    std::function<void(WORD& key, ShiftState shift)> OnKeyUp;
    // A minimized form is about to be restored by the user (its taskbar
    // button, its system menu).
    std::function<void()> OnRestore;
    // The clock may have jumped: its time or time zone was changed, or the
    // machine woke from sleep or hibernation.
    std::function<void()> OnClockChange;

private:
    friend class Application;
    void DoCreate();
    void SetAppWindow() noexcept;
    void KeyUp(const MSG& msg);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void LayOut() noexcept;
    void FocusFirstControl() noexcept;
    void ApplyDpi(UINT dpi);
    void KeepOnScreen();
    void SetMinimumSize(MINMAXINFO& info) const;

    FormDesign design_;
    Status built_;
    bool keyPreview_;
    WindowState state_;  // what a hidden form will show as
    UINT dpi_;
    bool placing_ = false;  // SetBounds at work: a DPI change must not rescale its rectangle
    bool rescued_ = false;  // KeepOnScreen moved the window from rescuedFrom_ to rescuedTo_
    rules::Rect rescuedFrom_;
    rules::Rect rescuedTo_;
    UniqueHfont font_;
    UniqueHicon smallIcon_;
    UniqueHicon bigIcon_;
    std::vector<Control*> controls_;
};

}  // namespace kit
