#pragma once
// The wall clock of a Wine session started by with-fake-clock.sh. There the
// Wine server, the desktop, the program under test and the tests themselves
// read the real clock shifted by one offset, kept in a file that the
// session's OMBRILUNE_FAKE_CLOCK names (FakeClockPreload.c). A FakeClock sets
// that offset; the clock goes on running from whatever it was set to. Only
// the wall clock moves: timers and tick counts stay real.
#include <windows.h>

#include <string>

class FakeClock {
public:
    // Is this a session with the fake clock?
    static bool Available();

    FakeClock();   // starts from the real clock
    ~FakeClock();  // leaves the real clock behind
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    // Sets the local date and time (in Wine's time zone, the host's) of the
    // whole session. True once this process's clock shows it.
    [[nodiscard]] bool SetLocal(const SYSTEMTIME& local);
    // Moves the clock on, or back for a negative number of seconds.
    [[nodiscard]] bool Move(long long seconds);

private:
    bool SetOffset(long long seconds);

    std::wstring file_;     // the offset file, by its Z:\ path
    long long offset_ = 0;  // fake minus real, in seconds
};

// A local date and time.
SYSTEMTIME LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
