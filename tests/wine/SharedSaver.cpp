// One of two users who share one copy of the program: starts it from the
// shared folder and puts its window away many times, each time at the same
// moment as the other user (TwoSessions.sh starts both, in two sessions).
//   shared_saver FOLDER SIDE ROUNDS
// After each put-away there must be no error box, and the settings file must
// be one of the two saves, whole, other tools' sections included, under both
// its names. Exit code 0 when so.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Driver.h"

using namespace drive;

namespace {

struct Place {
    int left, top, width, height;
};

// Each side has values of its own in every round, so that a file made of
// both shows.
Place PlaceOf(int side, int round)
{
    return side == 1 ? Place{100 + round, 110 + round, 420 + round, 230 + round}
                     : Place{300 + round, 310 + round, 500 + round, 260 + round};
}

// The file with the place saved: other tools' sections, then the program's own.
std::wstring Text(const std::wstring& others, const Place& p)
{
    return others + Wide(OwnSections(p.left, p.top, p.width, p.height));
}

std::wstring Mark(const std::wstring& folder, int side, int round)
{
    return folder + L"side " + std::to_wstring(side) + L" round " + std::to_wstring(round) + L".ready";
}

int Fail(const char* what, int round, const std::wstring& detail = L"")
{
    std::printf("round %d: %s %ls\n", round, what, detail.c_str());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::printf("usage: shared_saver FOLDER SIDE ROUNDS\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const int side = std::wcstol(argv[2], nullptr, 10), other = 3 - side;
    const int rounds = std::wcstol(argv[3], nullptr, 10);
    const std::wstring ini = folder + L"Ombrilune.ini";
    // Read before any save: the other tools' sections stay as they are.
    const std::wstring first = ReadFileText(ini), own = Wide(OwnSections(60, 70, 430, 240));
    if (!first.ends_with(own)) return Fail("the settings file is not as prepared", 0);
    const std::wstring others = first.substr(0, first.size() - own.size());

    Program program(folder + L"Ombrilune.exe", L"a");
    if (!program.Window(60s)) return Fail("the program did not start", 0);
    program.WaitReady();
    const HWND window = program.Window();
    int mine = 0, theirs = 0;
    for (int round = 1; round <= rounds; ++round) {
        program.OpenFromTray();
        const Place p = PlaceOf(side, round);
        SetWindowPos(window, nullptr, p.left, p.top, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
        program.Sync();

        WriteFileText(Mark(folder, side, round), "");
        if (!WaitUntil([&] { return FileExists(Mark(folder, other, round)); }, 60s))
            return Fail("the other side did not come", round);
        // Up to 60 ms apart, a different way each round: one save begins
        // while the other reads, builds or writes.
        Sleep(static_cast<DWORD>((round * 37 + side * 23) % 61));
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (!WaitUntil([&] { return !IsWindowVisible(window); }, 30s)) return Fail("the window stayed", round);
        program.Sync();
        if (const HWND box = program.FindVisible(L"#32770")) return Fail("error box:", round, ReadMessageBox(box).text);

        // Read once both saves are over: a file with a second name is
        // written in place, and whole only once that is done.
        WriteFileText(Mark(folder, side, round) + L".saved", "");
        if (!WaitUntil([&] { return FileExists(Mark(folder, other, round) + L".saved"); }, 60s))
            return Fail("the other side did not save", round);
        const std::wstring text = ReadFileText(ini);
        if (ReadFileText(folder + L"Zweiter Name.ini") != text) return Fail("the second name reads otherwise", round);
        if (text == Text(others, p)) ++mine;
        else if (text == Text(others, PlaceOf(other, round))) ++theirs;
        else
            return Fail("the settings file is neither save whole:", round,
                        std::to_wstring(text.size()) + L" bytes, ending \"" +
                            text.substr(text.size() - std::min<std::size_t>(text.size(), 200)) + L"\"");
        // Both have looked before either goes on.
        WriteFileText(Mark(folder, side, round) + L".seen", "");
        if (!WaitUntil([&] { return FileExists(Mark(folder, other, round) + L".seen"); }, 60s))
            return Fail("the other side did not finish", round);
    }
    DWORD code = 99;
    if (!program.Quit(code)) return Fail("Beenden did not end the program", rounds);
    std::printf("side %d: %d put-aways, the file then held this side's values %d times, the other's %d times\n",
                side, rounds, mine, theirs);
    return 0;
}
