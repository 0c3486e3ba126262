#pragma once
// What a test wants to know about the program that only its own process can
// tell: handles of fonts and icons mean nothing in another process. The test
// hooks Probe.dll into the program's window thread and sends the window
// kProbeMessage; the hook fills this record in the shared section
// kProbeSection there.
#include <windows.h>

inline constexpr wchar_t kProbeMessage[] = L"Ombrilune test probe";
inline constexpr wchar_t kProbeSection[] = L"Local\\Ombrilune test probe figures";

// As many months as a calendar of the test's desktop lays out (Wine's as many
// as fit; Windows' at most 12).
inline constexpr int kProbeMonths = 64;

// The month calendar as its own hit test describes it.
struct ProbeWeekCell {
    RECT rect;       // a week-number cell, in the calendar's client coordinates
    SYSTEMTIME day;  // the date in the date cell right of it
    RECT dayCell;    // that date cell (empty in a row without dates)
};
struct ProbeCalendar {
    POINT origin{};           // the calendar's client area on the screen
    SIZE size{};
    POINT previous{}, next{};  // the arrows in the title (of the first and the last month)
    SYSTEMTIME firstMonth{};  // a day of the first month shown whole
    int months = 0;           // months shown
    int cells = 0;
    ProbeWeekCell cell[kProbeMonths * 6];
};

struct ProbeFigures {
    HWND form = nullptr;  // given: the window "Kalender"
    HWND tray = nullptr;  // given: the tray icon's window
    LONG calendarFont = 0;  // the calendar's font height, as LOGFONT has it
    int smallIcon = 0;      // edges of the window's icons in pixels, 0 for none
    int bigIcon = 0;
    int trayIcon = 0;
    ProbeCalendar calendar;
    bool read = false;      // set by the probe
};

// Sent instead, with the probe hooked in: from then on the program's calls
// that carry a file's attributes or access list over (SetFileInformationByHandle
// for FileBasicInfo, SetFileAttributesW, SetSecurityInfo) fail as on a file
// system that keeps none, and each refusal is counted in the shared section
// kRefusalSection. The probe stays in the program for good then.
inline constexpr wchar_t kRefuseMessage[] = L"Ombrilune test probe: refuse attributes";
inline constexpr wchar_t kRefusalSection[] = L"Local\\Ombrilune test probe refusals";

struct Refusals {
    LONG attributes = 0;   // refused settings of attributes
    LONG accessLists = 0;  // refused settings of an access list
    LONG stubbed = 0;      // imports of the program that now lead to the refusals
};

// Sent instead, with the probe hooked in: from then on the probe watches the
// calendar for good, from a window procedure over the program's own and in
// the program's import of DrawTextW, and counts in the shared section
// kWatchSection what the calendar is asked and told and how many numbers the
// program draws. It answers MCM_GETCURRENTVIEW with the view the test puts
// there: Wine's calendar has the month view only, so Windows' year, decade
// and century views are played that way.
inline constexpr wchar_t kWatchMessage[] = L"Ombrilune test probe: watch the calendar";
inline constexpr wchar_t kWatchSection[] = L"Local\\Ombrilune test probe watch";

struct CalendarWatch {
    LONG view = -1;           // set by the test: the view the calendar answers (MCMV_...), -1 its own
    LONG hitTests = 0;        // MCM_HITTEST questions
    LONG gridQuestions = 0;   // MCM_GETCALENDARGRIDINFO questions
    LONG colourChanges = 0;   // WM_SYSCOLORCHANGE messages
    LONG paints = 0;          // WM_PAINT messages
    LONG numbersDrawn = 0;    // the program's calls of DrawTextW
    LONG watching = 0;        // set by the probe once it watches
};
