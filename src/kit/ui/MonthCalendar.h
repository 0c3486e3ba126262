#pragma once
#include <windows.h>

#include "kit/ui/Form.h"
#include "kit/ui/WeekNumbers.h"

namespace kit {

// The system's month calendar, filling its form's client area. With week
// numbers, it paints through a buffer of its own, in which the program's week
// numbers go over the control's before anything reaches the screen; and a
// screen reader hears the chosen day with the same week number.
class MonthCalendar : public Control {
public:
    MonthCalendar(Form& parent, bool weekNumbers);

    HWND Handle() const noexcept override { return handle_; }
    SIZE MinimumSize() const override;
    void FormHidden() noexcept override { FreeBuffer(); }

    SYSTEMTIME Date() const;
    void SetDate(const SYSTEMTIME& date);

    // Today's date from the system clock, time of day cleared.
    static SYSTEMTIME Today() noexcept;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void PaintBuffered(HDC target) noexcept;
    void FreeBuffer() noexcept;
    void TellIfDayChanged() noexcept;

    HWND handle_;  // a child: destroyed with its form
    WNDPROC control_ = nullptr;  // the control's own procedure, under ours
    WeekNumbers weekNumbers_;
    // The buffer the calendar paints through, kept while its size stays.
    HDC buffer_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    DWORD* bits_ = nullptr;
    SIZE bufferSize_{};
    DWORD toldDay_ = 0;  // the day accessibility clients last heard of: year, month, day
};

}  // namespace kit
