#pragma once
// What a test wants to know about the program that only its own process can
// tell: handles of fonts and icons mean nothing in another process. The test
// loads Probe.dll into the program and runs ReadFigures there on this record.
#include <windows.h>

struct ProbeFigures {
    HWND form = nullptr;  // given: the window "Kalender"
    HWND tray = nullptr;  // given: the tray icon's window
    LONG calendarFont = 0;  // the calendar's font height, as LOGFONT has it
    int smallIcon = 0;      // edges of the window's icons in pixels, 0 for none
    int bigIcon = 0;
    int trayIcon = 0;
};
