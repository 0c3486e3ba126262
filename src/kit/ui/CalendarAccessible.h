#pragma once
#include <windows.h>

namespace kit {

// What a screen reader gets of a calendar with week numbers: the control's
// own accessible object (its answer to WM_GETOBJECT, or the system's
// standard object where it has none), with the chosen day and the week that
// the calendar shows for it as its name and value. Everything else a client
// asks is the control's answer.

// The answer to WM_GETOBJECT for the calendar's client area, given what the
// control itself answered. The accessibility library and COM are loaded on
// the first question, from the system folder only: a user without a screen
// reader never pays for them. Where they are not to be had, the control's
// own answer.
LRESULT AnswerAccessibility(HWND calendar, WPARAM wParam, LRESULT controlAnswer) noexcept;

// Tells accessibility clients (a screen reader's hook) that the calendar's
// name and value have changed, so that they read them anew.
void TellDayChanged(HWND calendar) noexcept;

}  // namespace kit
