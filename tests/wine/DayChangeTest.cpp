// The calendar follows the day: a program that runs for days comes back on
// today after midnight, a night's sleep or a change of the clock, and leaves
// a day picked by hand alone. Run on the fake clock (with-fake-clock.sh).
#include "FakeClock.h"
#include "ProgramFixture.h"
#include "ScreenReader.h"

#include <commctrl.h>

#include <string>

using namespace drive;

namespace {

constexpr long long kDay = 24 * 60 * 60;

std::string DayText(const SYSTEMTIME& d)
{
    return std::to_string(d.wYear) + "-" + std::to_string(d.wMonth) + "-" + std::to_string(d.wDay);
}

SYSTEMTIME Today()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t;
}

int MonthNumber(const SYSTEMTIME& d)
{
    return d.wYear * 12 + d.wMonth;
}

// The calendar selects day, and shows its month.
::testing::AssertionResult OnDay(Program& program, const SYSTEMTIME& day)
{
    const SYSTEMTIME selected = CalendarDate(program);
    if (!SameDay(selected, day))
        return ::testing::AssertionFailure() << "the calendar selects " << DayText(selected) << ", not " << DayText(day);
    const DayRange shown = CalendarVisibleMonths(program);
    if (MonthNumber(day) < MonthNumber(shown.first) || MonthNumber(day) > MonthNumber(shown.last))
        return ::testing::AssertionFailure() << DayText(day) << " is selected but not shown: the calendar shows "
                                             << DayText(shown.first) << " to " << DayText(shown.last);
    return ::testing::AssertionSuccess();
}

// What Windows sends every top-level window: sent, so that the program has
// handled it when this returns. Not given up on a program that seems hung:
// on a busy machine an emulated one can go five seconds without reading its
// messages, and the test would then read the calendar before the program
// had handled the message.
void Tell(HWND window, UINT message, WPARAM wParam)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, message, wParam, 0, SMTO_NORMAL, static_cast<UINT>(kPatience.count()), &ignored);
}

// Started normally: minimized on the taskbar. Shown only once the creation
// handler is over (the program may answer messages sent to it before).
void StartOnTheTaskbar(Program& program)
{
    program.WaitReady();
    const HWND window = program.Window();
    WaitUntil([&] { return IsWindowVisible(window) && IsIconic(window); });
    program.Sync();
}

void RestoreFromTheTaskbar(Program& program)
{
    const HWND window = program.Window();
    PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);  // what the taskbar's button sends
    WaitUntil([&] { return !IsIconic(window) && WindowRect(window).left != -32000; });
    program.Sync();
}

void Minimize(Program& program)
{
    const HWND window = program.Window();
    PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    WaitUntil([&] { return IsIconic(window); });
    program.Sync();
}

// What a screen reader hears of the chosen day starts with the day in full.
std::wstring LongDateText(const SYSTEMTIME& day)
{
    wchar_t text[128] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, text, 128);
    return text;
}

void PutAway(Program& program)
{
    const HWND window = program.Window();
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitUntil([&] { return InTray(window); });
    program.Sync();
}

}  // namespace

class DayChangeTest : public ProgramTest {
protected:
    void SetUp() override
    {
        if (!FakeClock::Available()) GTEST_SKIP() << "runs on the fake clock only (tests/wine/with-fake-clock.sh)";
        ProgramTest::SetUp();
    }

    FakeClock clock;
};

TEST_F(DayChangeTest, BroughtBackAfterMidnightTheCalendarOpensOnToday)
{
    const struct {
        const char* what;
        SYSTEMTIME started, broughtBack;
    } cases[] = {
        {"a year's end", LocalTime(2026, 12, 31, 23, 59), LocalTime(2027, 1, 1, 0, 0, 30)},
        {"two days later", LocalTime(2026, 12, 31, 23, 59), LocalTime(2027, 1, 2, 8, 15)},
        {"a month's end", LocalTime(2027, 4, 30, 23, 59), LocalTime(2027, 5, 1, 6, 0)},
        {"a plain day", LocalTime(2027, 3, 17, 23, 59), LocalTime(2027, 3, 18, 0, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(clock.SetLocal(c.started)) << "the fake clock is not in force in the test";
        Program program(exe);
        StartOnTheTaskbar(program);
        ASSERT_TRUE(OnDay(program, c.started)) << "started: not on the day the program runs on (the fake clock?)";
        ScreenReader screenReader(FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr));
        PutAway(program);
        const int names = screenReader.NameChanges();

        ASSERT_TRUE(clock.SetLocal(c.broughtBack));
        program.OpenFromTray();
        EXPECT_TRUE(OnDay(program, c.broughtBack)) << "brought back from the tray";
        // A screen reader hears the new day, with its week.
        EXPECT_TRUE(WaitUntil([&] { return screenReader.NameChanges() > names; })) << "no name change was announced";
        const std::wstring heard = LongDateText(c.broughtBack) + L", Kalenderwoche ";
        EXPECT_EQ(Narrow(screenReader.Name().substr(0, heard.size())), Narrow(heard));

        // Minimized on the taskbar over the next midnight.
        Minimize(program);
        ASSERT_TRUE(clock.Move(kDay));
        RestoreFromTheTaskbar(program);
        EXPECT_TRUE(OnDay(program, Today())) << "restored from the taskbar a day later";

        // Within one day nothing moves it.
        PutAway(program);
        ASSERT_TRUE(clock.Move(60));
        program.OpenFromTray();
        EXPECT_TRUE(OnDay(program, Today())) << "brought back the same day";
        DWORD code = 99;
        ASSERT_TRUE(program.Quit(code));
    }
}

TEST_F(DayChangeTest, ADayPickedByHandStaysPicked)
{
    ASSERT_TRUE(clock.SetLocal(LocalTime(2026, 12, 31, 23, 59)));
    Program program(exe, L"a");
    program.WaitReady();
    program.OpenFromTray();
    const HWND calendar = FindWindowExW(program.Window(), nullptr, MONTHCAL_CLASSW, nullptr);
    ASSERT_TRUE(calendar);

    // A click amid the days of the month.
    RECT r;
    GetClientRect(calendar, &r);
    const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(calendar, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(calendar, WM_LBUTTONUP, 0, middle);
    ASSERT_TRUE(WaitUntil([&] { return !SameDay(CalendarDate(program), Today()); })) << "the click picked no other day";
    const SYSTEMTIME picked = CalendarDate(program);
    PutAway(program);

    ASSERT_TRUE(clock.SetLocal(LocalTime(2027, 1, 1, 0, 0, 30)));
    program.OpenFromTray();
    EXPECT_TRUE(OnDay(program, picked)) << "brought back after midnight";
    Tell(program.Window(), WM_TIMECHANGE, 0);
    EXPECT_TRUE(OnDay(program, picked)) << "told of a change of the clock";
    Tell(program.Window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    EXPECT_TRUE(OnDay(program, picked)) << "woken from sleep";
}

TEST_F(DayChangeTest, AChangeOfTheClockAndWakingFromSleepMoveAProgramMadeSelection)
{
    ASSERT_TRUE(clock.SetLocal(LocalTime(2028, 2, 28, 10, 0)));
    Program program(exe);
    StartOnTheTaskbar(program);
    ASSERT_TRUE(OnDay(program, Today()));

    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        long long move;  // the clock, in seconds
        bool shown;      // the window, else minimized
    } cases[] = {
        {"the clock set on to 29 February, minimized", WM_TIMECHANGE, 0, kDay, false},
        {"woken by itself on 1 March, minimized", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, kDay, false},
        {"woken by the user two days later, shown", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 2 * kDay, true},
        {"the clock turned back into February, shown", WM_TIMECHANGE, 0, -4 * kDay, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND window = program.Window();
        if (c.shown && !Shown(window)) program.OpenFromTray();

        // The same day: nothing changes.
        const SYSTEMTIME before = Today();
        const DayRange shownBefore = CalendarVisibleMonths(program);
        Tell(window, c.message, c.wParam);
        EXPECT_TRUE(OnDay(program, before)) << "told on the same day";
        const DayRange shownAfter = CalendarVisibleMonths(program);
        EXPECT_TRUE(SameDay(shownAfter.first, shownBefore.first) && SameDay(shownAfter.last, shownBefore.last))
            << "the view moved on the same day";

        ASSERT_TRUE(clock.Move(c.move));
        Tell(window, c.message, c.wParam);
        EXPECT_TRUE(OnDay(program, Today())) << "told after the clock moved";
        EXPECT_EQ(Shown(window), c.shown) << "the window's state changed";
    }
}
