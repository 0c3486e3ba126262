#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Driver.h"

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
// The room the calendar needs for one month, as it says itself.
SIZE CalendarMinimum(drive::Program& program);

std::string Narrow(const std::wstring& text);

inline bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}
