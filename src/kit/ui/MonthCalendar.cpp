#include "kit/ui/MonthCalendar.h"

#include <commctrl.h>

#include "kit/ui/CalendarAccessible.h"

namespace kit {

MonthCalendar::MonthCalendar(Form& parent, bool weekNumbers)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (weekNumbers ? MCS_WEEKNUMBERS : 0);
    handle_ = CreateWindowExW(0, MONTHCAL_CLASSW, L"", style, 0, 0, 0, 0, parent.Handle(), nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_) {
        parent.NoteBuilt(Status::Failed(L"Monatskalender kann nicht erzeugt werden"));
        return;
    }
    if (weekNumbers) {
        // A plain subclass: the common controls' own helper costs a round trip
        // to the server per message under Wine.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        control_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MonthCalendar::Procedure)));
    }
    parent.AddControl(*this);
}

// The room of one month leaves out the width of the "today" line below it,
// which the control tells apart.
SIZE MonthCalendar::MinimumSize() const
{
    RECT r{};
    MonthCal_GetMinReqRect(handle_, &r);
    const LONG today = static_cast<LONG>(MonthCal_GetMaxTodayWidth(handle_));
    return {r.right - r.left > today ? r.right - r.left : today, r.bottom - r.top};
}

SYSTEMTIME MonthCalendar::Date() const
{
    SYSTEMTIME st{};
    MonthCal_GetCurSel(handle_, &st);
    return st;
}

void MonthCalendar::SetDate(const SYSTEMTIME& date)
{
    MonthCal_SetCurSel(handle_, &date);
}

SYSTEMTIME MonthCalendar::Today() noexcept
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return st;
}

// The control paints itself into the buffer, the week numbers go on top, and
// one copy goes to the screen: the control's own numbers never flash up. The
// buffer is kept from one paint to the next while the size stays and the
// window is in sight: making a new one each time cost more than the
// control's own paint in a large window.
void MonthCalendar::PaintBuffered(HDC target) noexcept
{
    RECT client;
    GetClientRect(handle_, &client);
    const SIZE size{client.right, client.bottom};
    if (size.cx <= 0 || size.cy <= 0) return;
    if (!buffer_ || size.cx != bufferSize_.cx || size.cy != bufferSize_.cy) {
        FreeBuffer();
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, size.cx, -size.cy, 1, 32, BI_RGB};
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HDC dc = bitmap ? CreateCompatibleDC(target) : nullptr;
        if (!dc) {  // no memory for a buffer: the control paints as it would
            if (bitmap) DeleteObject(bitmap);
            CallWindowProcW(control_, handle_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target), PRF_CLIENT);
            return;
        }
        buffer_ = dc;
        bitmap_ = bitmap;
        bits_ = static_cast<DWORD*>(bits);
        bufferSize_ = size;
        oldBitmap_ = SelectObject(dc, bitmap);
    }
    CallWindowProcW(control_, handle_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(buffer_), 0);
    CallWindowProcW(control_, handle_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffer_), PRF_CLIENT);
    GdiFlush();
    weekNumbers_.Paint(handle_, buffer_, bits_, size);
    BitBlt(target, 0, 0, size.cx, size.cy, buffer_, 0, 0, SRCCOPY);
}

void MonthCalendar::FreeBuffer() noexcept
{
    if (!buffer_) return;
    SelectObject(buffer_, oldBitmap_);
    DeleteDC(buffer_);
    DeleteObject(bitmap_);
    buffer_ = nullptr;
}

// A screen reader names the day by the calendar's name: a new day is news.
void MonthCalendar::TellIfDayChanged() noexcept
{
    SYSTEMTIME st{};
    CallWindowProcW(control_, handle_, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    const DWORD day = MAKELONG(MAKEWORD(st.wDay, st.wMonth), st.wYear);
    if (day == toldDay_) return;
    toldDay_ = day;
    TellDayChanged(handle_);
}

LRESULT CALLBACK MonthCalendar::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = reinterpret_cast<MonthCalendar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    const WNDPROC control = self->control_;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the buffer paints every pixel
    case WM_PAINT:
        if (!wParam) {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(hwnd, &ps);
            self->PaintBuffered(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        [[fallthrough]];
    case WM_PRINTCLIENT:
        self->PaintBuffered(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETTINGCHANGE:  // the locale's first week of the year too
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
    case WM_DPICHANGED_AFTERPARENT: {
        // The control may lay its cells out anew at the same size.
        const LRESULT result = CallWindowProcW(control, hwnd, message, wParam, lParam);
        self->weekNumbers_.Forget();
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_GETOBJECT:
        // lParam is a 32-bit identifier, whatever the width of the word.
        if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
            return AnswerAccessibility(hwnd, wParam, CallWindowProcW(control, hwnd, message, wParam, lParam));
        }
        break;
    // What can choose another day: the user's clicks, drags and keys, the
    // arrows' repeat, the program's own choice.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_TIMER:
    case MCM_SETCURSEL: {
        const LRESULT result = CallWindowProcW(control, hwnd, message, wParam, lParam);
        self->TellIfDayChanged();
        return result;
    }
    case WM_NCDESTROY:
        self->FreeBuffer();
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    }
    return CallWindowProcW(control, hwnd, message, wParam, lParam);
}

}  // namespace kit
