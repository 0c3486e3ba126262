#include "kit/ui/Window.h"

#include "kit/ui/Application.h"

namespace kit {

Status Window::CreateHandle(const ClassInfo& cls, DWORD exStyle, const wchar_t* caption, DWORD style,
                          int x, int y, int width, int height)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{sizeof wc};
    if (!GetClassInfoExW(instance, cls.name, &wc)) {
        wc = {sizeof wc};
        wc.lpfnWndProc = &Window::Procedure;
        wc.hInstance = instance;
        wc.hIcon = cls.icon;
        wc.hIconSm = cls.smallIcon;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = cls.background;
        wc.lpszClassName = cls.name;
        if (!RegisterClassExW(&wc)) return Status::Failed(L"Fensterklasse kann nicht registriert werden");
    }
    // `this` travels with WM_NCCREATE so that the first messages already find their owner.
    const HWND hwnd = CreateWindowExW(exStyle, cls.name, caption, style, x, y, width, height,
                                      nullptr, nullptr, instance, this);
    // handle_ was taken at WM_NCCREATE.
    if (!hwnd) return Status::Failed(L"Fenster kann nicht erzeugt werden");
    return {};
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(handle_.get(), message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        created->handle_.reset(hwnd);
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after WM_NCDESTROY have no owner.
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->handle_.release();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    const LRESULT result = self->HandleMessage(message, wParam, lParam);
    // Once this window has done its part, the end of the session ends the program.
    if (message == WM_ENDSESSION && wParam) App.EndSession(hwnd);
    return result;
}

}  // namespace kit
