#pragma once
// What MonthStep asks of MonthStepHook.dll inside a program, through a shared
// section: one month step or one repaint of the program's calendar, timed
// where it runs.
#include <windows.h>

inline constexpr wchar_t kMonthStepMessage[] = L"Ombrilune bench month step";
inline constexpr wchar_t kMonthStepSection[] = L"Local\\Ombrilune bench month step";

struct MonthStepOrder {
    bool repaint = false;   // the same month painted again, else a step to the month below
    int year = 0, month = 0;
    double ms = -1;         // filled in: the time it took, -1 when there was no calendar
    int calendars = 0;      // months shown
    SIZE size{};            // of the calendar's client area
    // The calendar's font: filled in, or given to it first where setFont is
    // set, so that both calendars show as many months.
    LOGFONTW font{};
    bool setFont = false;
};
