// The settings file beside the program: defaults, the value rules, the round
// trip of the window's place and size, and a file that cannot be written.
#include "ProgramFixture.h"

using namespace drive;

namespace {

// Reckoned from the screen size, so that the expected place holds at any resolution: on a screen
// of 1024 by 768 it is left 619, top 528. The right edge lies 3 pixels beyond the screen (408 -
// 405) and the bottom edge 39 above its end (240 - 201).
Bounds DefaultBounds()
{
    return {GetSystemMetrics(SM_CXSCREEN) - 405, GetSystemMetrics(SM_CYSCREEN) - 240, 408, 201};
}

// Opens the window from the tray and reads where it is once it has settled.
Bounds ShownBounds(Program& program)
{
    return BoundsOf(program.OpenFromTray());
}

// Reads a single key through the profile API. A key, section or file that does not exist gives
// "<missing>", which keeps "never saved" apart from "saved empty". The buffer holds 255
// characters; a longer value comes back cut.
std::wstring Value(const std::wstring& ini, const wchar_t* section, const wchar_t* key)
{
    wchar_t buffer[256] = L"";
    GetPrivateProfileStringW(section, key, L"<missing>", buffer, 256, ini.c_str());
    return buffer;
}

// A hidden window does not prove that the save is over, so Sync follows the wait; callers read the
// file right after this.
void PutAway(Program& program)
{
    const HWND window = program.Window();
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !IsWindowVisible(window); });
    program.Sync();
}

}  // namespace

TEST_F(ProgramTest, TheSettingsFileGivesPlaceSizeAndCheckMarkByItsRules)
{
    const Bounds defaults = DefaultBounds();
    // Each key is judged alone: with Left="300 " only Left falls back to its default, while
    // Top=100 counts. Any number but 0 is a set check mark and is saved as 1; text counts as 0.
    // Both hexadecimal forms are taken: $1A0 is 416 and 0x12C is 300. The quotes keep blanks that
    // a profile read would otherwise trim.
    const struct {
        const char* name;
        const char* file;  // nullptr: no file at all
        Bounds bounds;
        const wchar_t* windowstart;
    } cases[] = {
        {"no file", nullptr, defaults, L"0"},
        {"only the section Start", "[Start]\r\nWindowstart=1\r\n", defaults, L"1"},
        {"Windowstart 2", "[Start]\r\nWindowstart=2\r\n", defaults, L"1"},
        {"Windowstart -1", "[Start]\r\nWindowstart=-1\r\n", defaults, L"1"},
        {"Windowstart True is no number", "[Start]\r\nWindowstart=True\r\n", defaults, L"0"},
        {"a trailing blank is no number", "[Window]\r\nLeft=\"300 \"\r\nTop=100\r\n",
         {defaults.left, 100, 408, 201}, L"0"},
        {"hexadecimal and blanks before", "[Window]\r\nLeft=\"  10\"\r\nTop=20\r\nWidth=$1A0\r\nHeight=0x12C\r\n",
         {10, 20, 416, 300}, L"0"},
        {"negative place", "[Window]\r\nLeft=-20\r\nTop=-5\r\nWidth=450\r\nHeight=250\r\n",
         {-20, -5, 450, 250}, L"0"},
    };
    const std::wstring ini = folder + L"Ombrilune.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has left its own saved file here; without this its values would leak
        // into the next one.
        DeleteFileW(ini.c_str());
        if (c.file) WriteFileText(ini, c.file);

        Program program(exe, L"a");
        program.WaitReady();
        EXPECT_EQ(ShownBounds(program), c.bounds);
        PutAway(program);
        // The check mark is seen through the file: putting the window away writes the state the
        // program holds, even where no file was there at the start.
        EXPECT_EQ(Value(ini, L"Start", L"Windowstart"), c.windowstart) << "check mark of \"Mit Windows starten\"";
        DWORD code = 99;
        // The next case starts a copy of its own, which would end at once if this one still ran.
        ASSERT_TRUE(program.Quit(code));
    }
}

TEST_F(ProgramTest, TheWindowComesBackWhereItWasPutAway)
{
    const std::wstring ini = folder + L"Ombrilune.ini";
    // A foreign section, and a foreign key inside the program's own section: a save that rewrote
    // the file or just [Window] would lose one of them. Left is absent, so the first save shows.
    WriteFileText(ini, "[Other]\r\nKeep=this\r\n[Window]\r\nColour=blue\r\n");
    {
        Program program(exe);
        program.WaitReady();
        const HWND window = program.Window();
        // Called only to bring the window up, as a normal start leaves it minimized; the bounds
        // are not needed. The four values set next all differ, so that swapped keys show.
        ShownBounds(program);
        SetWindowPos(window, nullptr, 100, 120, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        program.Sync();

        PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(window); }));
        program.Sync();
        EXPECT_EQ(Value(ini, L"Window", L"Left"), L"<missing>") << "minimizing must save nothing";

        PutAway(program);  // while minimized: the restored bounds are saved
        EXPECT_EQ(Value(ini, L"Window", L"Left"), L"100");
        EXPECT_EQ(Value(ini, L"Window", L"Top"), L"120");
        EXPECT_EQ(Value(ini, L"Window", L"Width"), L"500");
        EXPECT_EQ(Value(ini, L"Window", L"Height"), L"300");
        EXPECT_EQ(Value(ini, L"Start", L"Windowstart"), L"0");
        EXPECT_EQ(Value(ini, L"Other", L"Keep"), L"this") << "other tools' keys must stay";
        EXPECT_EQ(Value(ini, L"Window", L"Colour"), L"blue") << "other tools' keys must stay";
        const std::wstring text = ReadFileText(ini);
        // Reading by key cannot show the order, so the positions in the raw text are compared.
        EXPECT_TRUE(text.find(L"Left=100") < text.find(L"Top=120") && text.find(L"Top=120") < text.find(L"Width=500") &&
                    text.find(L"Width=500") < text.find(L"Height=300"))
            << "keys out of order:\n" << Narrow(text);

        // With the file gone, a save of any kind would create it again.
        DeleteFileW(ini.c_str());
        PostMessageW(window, WM_CLOSE, 0, 0);  // already in the tray
        program.Sync();
        EXPECT_FALSE(FileExists(ini)) << "hiding a hidden window must save nothing";

        DWORD code = 99;
        ASSERT_TRUE(program.Quit(code));
        // The file was deleted above and not written since, so this value can only come from the
        // save on quitting.
        EXPECT_EQ(Value(ini, L"Window", L"Width"), L"500") << "Beenden saves the settings";
    }
    Program again(exe, L"a");
    again.WaitReady();
    EXPECT_EQ(ShownBounds(again), (Bounds{100, 120, 500, 300}));
}

TEST_F(ProgramTest, TheCheckMarkOfMitWindowsStartenSurvivesARestart)
{
    const std::wstring ini = folder + L"Ombrilune.ini";
    // The order matters: there is no file at first, so the first click sets the mark, and the
    // second round starts from the stored 1 and clears it.
    for (const wchar_t* expected : {L"1", L"0"}) {
        SCOPED_TRACE("after the click: " + Narrow(expected));
        {
            Program program(exe, L"a");
            program.WaitReady();
            // Home goes to the first entry, Down to the one below it, the check mark.
            ASSERT_TRUE(program.ChooseMenuItem({VK_HOME, VK_DOWN}));
            ASSERT_TRUE(WaitUntil([&] { return Value(ini, L"Start", L"Windowstart") == expected; }))
                << "the click did not store the check mark";
            DWORD code = 99;
            ASSERT_TRUE(program.Quit(code));
        }
        Program restarted(exe, L"a");
        restarted.WaitReady();
        PostMessageW(restarted.Window(), WM_CLOSE, 0, 0);  // hidden already: saves nothing
        DWORD code = 99;
        // Quitting saves what this copy loaded at its start, so a mark it had failed to read would
        // be overwritten here and show below.
        ASSERT_TRUE(restarted.Quit(code));
        EXPECT_EQ(Value(ini, L"Start", L"Windowstart"), expected) << "the check mark was lost in the restart";
    }
}

TEST_F(ProgramTest, AnUnwritableSettingsFileIsReportedAndDoesNotTrapTheUser)
{
    const std::wstring ini = folder + L"Ombrilune.ini";
    ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));  // no file can be written there
    const std::wstring message = L"In " + ini + L" kann nicht geschrieben werden.";

    Program program(exe);
    program.WaitReady();
    const HWND window = program.Window();
    ShownBounds(program);
    // Posted, not sent, so that the test stays free to find and answer the box.
    PostMessageW(window, WM_CLOSE, 0, 0);
    Box box = program.WaitMessageBox();
    ASSERT_TRUE(box.window) << "the failed save was not reported";
    EXPECT_EQ(box.text, message);
    EXPECT_EQ(box.caption, L"Ombrilune");
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.stopIcon);
    // Looked at while the box is still open: the window does not wait for the answer.
    EXPECT_FALSE(IsWindowVisible(window)) << "the window must go into the tray all the same";
    ClickOk(box.window);
    program.Sync();
    EXPECT_TRUE(program.Running());

    // Quitting tries the save again, so the same report comes a second time, and the program ends
    // only after it is answered.
    ASSERT_TRUE(program.ChooseMenuItem({VK_END}));  // Beenden
    box = program.WaitMessageBox();
    EXPECT_EQ(box.text, message);
    ClickOk(box.window);
    DWORD code = 99;
    ASSERT_TRUE(program.WaitForExit(code)) << "Beenden did not end the program after the report";
    EXPECT_EQ(code, 0u);
}
