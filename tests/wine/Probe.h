#pragma once
// What a test wants to know about the program that only its own process can
// tell: handles of fonts and icons mean nothing in another process. The test
// hooks Probe.dll into the program's window thread and sends the window
// kProbeMessage; the hook fills this record in the shared section
// kProbeSection there.
#include <windows.h>

inline constexpr wchar_t kProbeMessage[] = L"Ombrilune test probe";
inline constexpr wchar_t kProbeSection[] = L"Local\\Ombrilune test probe figures";

// The month calendar as its own hit test describes it.
struct ProbeWeekCell {
    RECT rect;       // a week-number cell, in the calendar's client coordinates
    SYSTEMTIME day;  // the date in the date cell right of it
};
struct ProbeCalendar {
    POINT origin{};           // the calendar's client area on the screen
    SIZE size{};
    POINT previous{}, next{};  // the arrows in the title (of the first and the last month)
    SYSTEMTIME firstMonth{};  // a day of the first month shown whole
    int months = 0;           // months shown
    int cells = 0;
    ProbeWeekCell cell[12 * 6];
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
