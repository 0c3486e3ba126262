/*
 * Wraps the system's month calendar control as a child window that a form lays out, and reads and
 * sets its selected date.
 */
#include "kit/MonthCalendar.h"

#include <commctrl.h>

#include "kit/Exception.h"

namespace kit {

MonthCalendar::MonthCalendar(Form& parent, bool weekNumbers)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (weekNumbers ? MCS_WEEKNUMBERS : 0);
    handle_ = CreateWindowExW(0, MONTHCAL_CLASSW, L"", style, 0, 0, 0, 0, parent.Handle(), nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_) throw Exception(L"Monatskalender kann nicht erzeugt werden");
    // Comes last: the form uses Handle() at once to set the font and to size the control, which is
    // created with no size.
    parent.AddControl(*this);
}

SIZE MonthCalendar::MinimumSize() const
{
    RECT r{};
    // The size that shows one full month, which the form turns into its smallest window size.
    MonthCal_GetMinReqRect(handle_, &r);
    return {r.right - r.left, r.bottom - r.top};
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

}  // namespace kit
