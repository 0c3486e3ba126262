#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "Driver.h"
#include "Probe.h"

// Each test gets its own copy of the program in a fresh folder, and starts
// only when no copy of an earlier test is left.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::wstring folder;
    std::wstring exe;
};

// The date the calendar of a running program shows as selected.
SYSTEMTIME CalendarDate(drive::Program& program);
// The first and last day of the months the calendar shows whole.
struct DayRange {
    SYSTEMTIME first, last;
};
DayRange CalendarVisibleMonths(drive::Program& program);
// The room the calendar needs for one month, as it says itself.
SIZE CalendarMinimum(drive::Program& program);

// Opens the window from the tray, moves it to the bounds and puts it away;
// returns the text of the error box the save raised, after closing that, or
// nothing.
std::optional<std::wstring> PutAwayAt(drive::Program& program, int left, int top, int width, int height);

// Figures of the window that only the program's process can read.
ProbeFigures ReadFigures(drive::Program& program);
// From its creation on, the program's carrying over of attributes and access
// lists fails, as on a file system that keeps none (see Probe.h).
class AttributesRefused {
public:
    explicit AttributesRefused(drive::Program& program);
    ~AttributesRefused();
    AttributesRefused(const AttributesRefused&) = delete;
    AttributesRefused& operator=(const AttributesRefused&) = delete;

    // What the program was refused so far.
    Refusals Figures() const { return view_ ? *view_ : Refusals{}; }

private:
    HANDLE section_ = nullptr;
    Refusals* view_ = nullptr;
};

// From its creation on, the program's calendar is watched: what it is asked
// and told is counted, and it can be made to answer for another view (see
// Probe.h).
class CalendarWatcher {
public:
    explicit CalendarWatcher(drive::Program& program);
    ~CalendarWatcher();
    CalendarWatcher(const CalendarWatcher&) = delete;
    CalendarWatcher& operator=(const CalendarWatcher&) = delete;

    bool Watching() const { return view_ && view_->watching; }
    // What was counted since the watch began or was last reset.
    CalendarWatch Figures() const { return view_ ? *view_ : CalendarWatch{}; }
    void Reset();
    // The view the calendar answers (MCMV_...), -1 for its own.
    void PlayView(LONG view);

private:
    HANDLE section_ = nullptr;
    CalendarWatch* view_ = nullptr;
};

// Sends a message whose lParam points at data: the data is put into the
// program's memory first, since Windows does not carry it across.
LRESULT SendWithData(drive::Program& program, HWND hwnd, UINT message, WPARAM wParam, const void* data,
                     std::size_t size);

std::string Narrow(const std::wstring& text);

// A window's place and size, as the settings file has them.
struct Bounds {
    int left, top, width, height;
    bool operator==(const Bounds&) const = default;
};

inline Bounds BoundsOf(const RECT& r)
{
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline std::ostream& operator<<(std::ostream& os, const Bounds& b)
{
    return os << "{left " << b.left << ", top " << b.top << ", width " << b.width << ", height " << b.height << "}";
}

inline bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}
