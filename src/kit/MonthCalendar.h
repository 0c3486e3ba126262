#pragma once
#include <windows.h>

#include "kit/Form.h"

namespace kit {

// The system's month calendar, filling its form's client area.
class MonthCalendar : public Control {
public:
    MonthCalendar(Form& parent, bool weekNumbers);

    HWND Handle() const noexcept override { return handle_; }
    SIZE MinimumSize() const override;

    SYSTEMTIME Date() const;
    void SetDate(const SYSTEMTIME& date);

    // Today's date from the system clock, time of day cleared.
    static SYSTEMTIME Today() noexcept;

private:
    HWND handle_;  // a child: destroyed with its form
};

}  // namespace kit
