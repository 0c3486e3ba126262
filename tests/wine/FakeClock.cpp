#include "FakeClock.h"

#include <cstdint>
#include <string>

namespace {

constexpr const wchar_t* kFileVariable = L"OMBRILUNE_FAKE_CLOCK";
constexpr std::int64_t kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns

// The offset file's Unix path, as Wine's drive Z: reaches it.
std::wstring OffsetFile()
{
    std::wstring path(GetEnvironmentVariableW(kFileVariable, nullptr, 0), L'\0');
    if (path.empty()) return path;
    path.resize(GetEnvironmentVariableW(kFileVariable, path.data(), static_cast<DWORD>(path.size())));
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path;
}

std::int64_t Ticks(const FILETIME& t)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

std::int64_t NowTicks()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

}  // namespace

bool FakeClock::Available()
{
    return !OffsetFile().empty();
}

FakeClock::FakeClock() : file_(OffsetFile())
{
    // An earlier test that ended early may have left the clock elsewhere.
    if (!file_.empty()) SetOffset(0);
}

FakeClock::~FakeClock()
{
    if (!file_.empty()) SetOffset(0);
}

bool FakeClock::SetLocal(const SYSTEMTIME& local)
{
    SYSTEMTIME utc;
    FILETIME target;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &target)) return false;
    // This process runs on the fake clock too: the real time is now less the offset in force.
    const std::int64_t real = NowTicks() - offset_ * kTicksPerSecond;
    if (!SetOffset((Ticks(target) - real) / kTicksPerSecond)) return false;
    // Whole seconds, and the clock runs on: leeway for a busy machine.
    const std::int64_t shown = NowTicks() - Ticks(target);
    return shown > -kTicksPerSecond && shown < 10 * kTicksPerSecond;
}

bool FakeClock::Move(long long seconds)
{
    const std::int64_t before = NowTicks();
    if (!SetOffset(offset_ + seconds)) return false;
    const std::int64_t moved = NowTicks() - before - seconds * kTicksPerSecond;
    return moved >= 0 && moved < 10 * kTicksPerSecond;
}

bool FakeClock::SetOffset(long long seconds)
{
    if (file_.empty()) return false;
    // Written whole beside it and renamed over it: a clock read never meets half a file.
    const std::string text = (seconds < 0 ? "" : "+") + std::to_string(seconds) + "\n";
    const std::wstring next = file_ + L".next";
    const HANDLE h = CreateFileW(next.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(h);
    if (!ok || !MoveFileExW(next.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    offset_ = seconds;
    return true;
}

SYSTEMTIME LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}
