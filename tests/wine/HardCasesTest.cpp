// The days that go wrong: many copies at once, a deep folder with blanks and
// umlauts beyond MAX_PATH, a settings file shared with many other tools, and
// a program ended in the middle of a save.
#include "ProgramFixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace drive;

namespace {

std::wstring Value(const std::wstring& ini, const wchar_t* section, const wchar_t* key)
{
    wchar_t buffer[256] = L"";
    GetPrivateProfileStringW(section, key, L"<missing>", buffer, 256, ini.c_str());
    return buffer;
}

std::wstring RunValueData()
{
    wchar_t buffer[4096] = L"";
    DWORD bytes = sizeof buffer;
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Ombrilune", RRF_RT_REG_SZ,
                 nullptr, buffer, &bytes);
    return buffer;
}

}  // namespace

TEST_F(ProgramTest, OfTwentyCopiesStartedAtOnceExactlyOneKeepsRunning)
{
    const std::wstring ini = folder + L"Ombrilune.ini";
    const std::string settings = OwnSections(111, 122, 433, 244);
    WriteFileText(ini, settings);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        std::vector<std::unique_ptr<Program>> copies;
        for (int i = 0; i < 20; ++i)
            copies.push_back(std::make_unique<Program>(CommandLine{L"\"" + exe + L"\""}, /*suspended=*/true));
        for (auto& copy : copies) copy->Resume();  // as close to the same moment as it gets

        const auto running = [&] {
            return std::count_if(copies.begin(), copies.end(), [](const auto& copy) { return copy->Running(); });
        };
        EXPECT_TRUE(WaitUntil([&] { return running() <= 1; })) << running() << " copies keep running";
        Program* survivor = nullptr;
        for (auto& copy : copies) {
            DWORD code = 99;
            if (copy->WaitForExit(code, 0ms))
                EXPECT_EQ(code, 0u) << "a copy that gave way did not exit with 0";
            else
                survivor = copy.get();
        }
        EXPECT_EQ(running(), 1) << "exactly one copy must keep running";
        ASSERT_TRUE(survivor);
        survivor->WaitReady();
        DWORD code = 99;
        ASSERT_TRUE(survivor->Quit(code));
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(ReadFileText(ini), Wide(settings)) << "the settings were disturbed";
    }
}

// Windows (and Wine) start no program whose path is longer than MAX_PATH:
// CreateProcessW answers ERROR_PATH_NOT_FOUND. So the deepest folder a user
// can run the program from is one just below that limit.
TEST_F(ProgramTest, WorksFromADeepFolderWithBlanksAndUmlauts)
{
    const std::wstring name = L"Ombrilune.exe";
    std::wstring deep = folder;
    for (const wchar_t* level : {L"Ein ziemlich langer Ordner f\u00FCr \u00C4rger und \u00D6de\\", L"Noch einer\\",
                                 L"\u00DCberall Umlaute\\", L"Kalender\\"}) {
        if (deep.size() + wcslen(level) + name.size() >= MAX_PATH) break;
        deep += level;
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    deep += std::wstring(MAX_PATH - 1 - deep.size() - name.size() - 1, L'x') + L"\\";  // up to the limit
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring deepExe = InstallProgram(deep, name);
    ASSERT_TRUE(FileExists(deepExe));
    ASSERT_EQ(deepExe.size(), static_cast<size_t>(MAX_PATH - 1));
    const std::wstring ini = deep + L"Ombrilune.ini";
    WriteFileText(ini, "[Window]\r\nLeft=40\r\nTop=50\r\nWidth=420\r\nHeight=230\r\n");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Ombrilune");

    {
        Program program(deepExe, L"a");
        ASSERT_EQ(program.StartError(), 0u) << "could not start " << Narrow(deepExe);
        program.WaitReady();
        ASSERT_TRUE(program.Running());
        const RECT r = program.OpenFromTray();
        EXPECT_EQ(r.left, 40) << "the settings beside the exe were not read";
        EXPECT_EQ(r.right - r.left, 420);

        ASSERT_TRUE(program.ChooseMenuItem({VK_HOME, VK_DOWN}));  // Mit Windows starten
        ASSERT_TRUE(WaitUntil([] { return !RunValueData().empty(); }));
        EXPECT_EQ(RunValueData(), L"\"" + deepExe + L"\" a");
        EXPECT_TRUE(WaitUntil([&] { return Value(ini, L"Start", L"Windowstart") == L"1"; }))
            << "the settings beside the exe were not written";
        EXPECT_FALSE(program.FindVisible(L"#32770")) << "an error was reported";
        DWORD code = 99;
        ASSERT_TRUE(program.Quit(code));
    }
    {
        Program atLogOn(CommandLine{RunValueData()});
        atLogOn.WaitReady();
        EXPECT_TRUE(atLogOn.Running());
        EXPECT_FALSE(IsWindowVisible(atLogOn.Window()));
        DWORD code = 99;
        ASSERT_TRUE(atLogOn.Quit(code));
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Ombrilune");
}

TEST_F(ProgramTest, TenThousandSectionsOfOtherToolsStayAsTheyAre)
{
    std::string others;
    for (int i = 0; i < 10000; ++i)
        others += "[Tool" + std::to_string(i) + "]\r\nKey=Value " + std::to_string(i) + "\r\n";
    const std::wstring ini = folder + L"Ombrilune.ini";
    WriteFileText(ini, others + "[Window]\r\nLeft=60\r\nTop=70\r\nWidth=430\r\nHeight=240\r\n[Start]\r\nWindowstart=1\r\n");

    Program program(exe, L"a");
    program.WaitReady();
    const HWND window = program.Window();
    const RECT r = program.OpenFromTray();
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right - r.left, 430);
    EXPECT_EQ(r.bottom - r.top, 240);

    SetWindowPos(window, nullptr, 80, 90, 450, 260, SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }));
    program.Sync();

    const std::wstring text = ReadFileText(ini);
    const std::wstring expected = Wide(others) +
                                  L"[Window]\r\nLeft=80\r\nTop=90\r\nWidth=450\r\nHeight=260\r\n[Start]\r\nWindowstart=1\r\n";
    EXPECT_EQ(text.substr(0, others.size()), Wide(others))
        << "the other tools' sections changed";
    EXPECT_EQ(text, expected);
    DWORD code = 99;
    ASSERT_TRUE(program.Quit(code));
}

namespace {

// Other tools' sections of about 3 MB, as the profile functions write them:
// a save changes nothing in them, so the new file is known to the byte.
std::string ThreeMegabytesOfOthers()
{
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i)
        text += "[Tool" + std::to_string(i) + "]\r\nPath=C:\\Tools\\" + std::to_string(i) +
                "\\tool.exe\r\nColour=12632256\r\n";
    return text;
}

FILETIME LastWrite(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Waits until a save begins to change the file or its folder: a write to
// the file, or a name that was not beside it.
bool WaitForChange(const std::wstring& file, const FILETIME& written, const std::set<std::wstring>& names)
{
    const std::wstring folder = file.substr(0, file.rfind(L'\\') + 1);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        const FILETIME now = LastWrite(file);
        if (CompareFileTime(&written, &now) != 0 || FolderNames(folder) != names) return true;
        Sleep(0);
    }
    return false;
}

// Starts the program on the settings, opens its window from the tray and
// moves it, so that putting it away has new values to save.
HWND OpenAndMove(Program& program)
{
    program.WaitReady();
    const HWND window = program.Window();
    program.OpenFromTray();
    SetWindowPos(window, nullptr, 80, 90, 450, 260, SWP_NOZORDER | SWP_NOACTIVATE);
    program.Sync();
    return window;
}

}  // namespace

// Windows ends a program that holds up the end of the session; a crash or a
// power cut ends it anywhere. Whenever that happens during a save, the file
// must be the old one or the new one, whole, other tools' sections included,
// under every name it has; a save that was cut short is finished by the next
// start at the latest. Rounds per case: OMBRILUNE_KILL_ROUNDS, 12 unless set.
TEST_F(ProgramTest, APutAwayEndedAtAnyMomentLeavesTheOldOrTheNewFileWhole)
{
    const std::string others = ThreeMegabytesOfOthers();
    // The program's sections first and of other lengths: every byte after
    // them moves, so a file written only part of the way differs anywhere,
    // and one cut short or with the old one's end left behind shows.
    const std::string before = OwnSections(600, 700, 430, 240) + others;
    const std::string after = OwnSections(80, 90, 450, 260) + others;
    const char* asked = std::getenv("OMBRILUNE_KILL_ROUNDS");
    const int rounds = std::max(2, asked ? std::atoi(asked) : 12);

    const struct {
        const char* name;
        const wchar_t* secondName;  // beside the file, or none
    } cases[] = {{"a file with a second name", L"Zweiter Name \u00D6.ini"}, {"a file of its own", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring caseFolder =
            FreshFolder(std::wstring(L"Ended ") + (c.secondName ? L"two names" : L"one name"));
        const std::wstring program = InstallProgram(caseFolder);
        const std::wstring ini = caseFolder + L"Ombrilune.ini";
        const std::wstring other = c.secondName ? caseFolder + c.secondName : L"";
        std::set<std::wstring> names;  // in the folder before a save
        // The old file; what an earlier round left beside it, counted there, goes
        // (so that one stray is counted once).
        const auto prepare = [&] {
            for (const auto& name : FolderNames(caseFolder))
                if (!names.empty() && !names.count(name)) DeleteFileW((caseFolder + name).c_str());
            if (!other.empty()) DeleteFileW(other.c_str());
            WriteFileText(ini, before);
            if (!other.empty()) {
                ASSERT_TRUE(CreateHardLinkW(other.c_str(), ini.c_str(), nullptr)) << GetLastError();
            }
        };

        // How long a save writes here, from its first change on, to spread
        // the ends over it.
        prepare();
        if (::testing::Test::HasFatalFailure()) return;
        names = FolderNames(caseFolder);
        double writeMs = 0;
        {
            Program p(program, L"a");
            const HWND window = OpenAndMove(p);
            const FILETIME written = LastWrite(ini);
            PostMessageW(window, WM_CLOSE, 0, 0);
            ASSERT_TRUE(WaitForChange(ini, written, names)) << "the put-away did not save";
            const auto start = std::chrono::steady_clock::now();
            p.Sync();
            writeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ASSERT_TRUE(ReadFileText(ini) == Wide(after)) << "an undisturbed save went wrong";
        }

        int old = 0, renewed = 0, broken = 0, split = 0, strays = 0;
        std::string firstBroken, firstStray;
        const int spread = (rounds + 1) / 2;
        for (int round = 0; round < rounds; ++round) {
            // Every other round ends it right as it begins to change the file
            // or its folder, the others spread over its writing and past it.
            const double delayMs = round % 2 ? 0 : writeMs * 1.2 * (round / 2) / std::max(1, spread - 1);
            const std::string how = "round " + std::to_string(round) + ", ended " +
                                    std::to_string(std::lround(delayMs)) + " ms into a save that writes for " +
                                    std::to_string(std::lround(writeMs)) + " ms";
            prepare();
            if (::testing::Test::HasFatalFailure()) return;
            {
                Program p(program, L"a");
                const HWND window = OpenAndMove(p);
                const FILETIME written = LastWrite(ini);
                PostMessageW(window, WM_CLOSE, 0, 0);
                WaitForChange(ini, written, names);
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs));
                p.Kill();
            }
            // The next start finishes what the ended save left.
            {
                Program next(program, L"a");
                next.WaitReady();
                DWORD code = 99;
                EXPECT_TRUE(next.Quit(code));
            }
            const std::wstring text = ReadFileText(ini);
            const bool isOld = text == Wide(before);
            const bool isNew = text == Wide(after);
            old += isOld;
            renewed += isNew;
            if (!isOld && !isNew) {
                ++broken;
                if (firstBroken.empty()) firstBroken = how + ": " + std::to_string(text.size()) + " bytes";
            }
            if (!other.empty() && ReadFileText(other) != text) ++split;
            if (const std::set<std::wstring> now = FolderNames(caseFolder); now != names) {
                ++strays;
                for (const auto& name : now)
                    if (firstStray.empty() && !names.count(name)) firstStray = how + ": \"" + Narrow(name) + "\"";
            }
        }
        std::printf("%s: of %d put-aways ended early, %d left the old file, %d the new one, %d neither;"
                    " %d left a name beside it\n",
                    c.name, rounds, old, renewed, broken, strays);
        EXPECT_EQ(broken, 0) << "the settings file was neither the old nor the new one, first " << firstBroken
                             << " (old " << before.size() << ", new " << after.size() << ")";
        EXPECT_EQ(split, 0) << "the second name read otherwise than the first";
        // A program ended the very moment it made its new file, before it
        // could mark it for the system to delete, leaves it; the next start
        // removes it.
        EXPECT_EQ(strays, 0) << "a name was left beside the file, first " << firstStray;
    }
}

// Older saves made their new file under one name beside the settings; what
// lies there now, a save's leftover or not, is someone else's.
TEST_F(ProgramTest, AFileUnderTheOldNewFileNameIsNeverReadNorTouched)
{
    const std::wstring ini = folder + L"Ombrilune.ini";
    const std::wstring leftover = ini + L".tmp";
    const std::string cut = "[Window]\r\nLeft=5\r\nTop=5\r\nWi";  // cut off where its save was ended
    WriteFileText(ini, OwnSections(60, 70, 430, 240));
    WriteFileText(leftover, cut);

    Program program(exe, L"a");
    program.WaitReady();
    const RECT r = program.OpenFromTray();
    EXPECT_EQ(r.left, 60) << "the leftover was read";
    EXPECT_EQ(r.right - r.left, 430);

    EXPECT_EQ(PutAwayAt(program, 80, 90, 450, 260).value_or(L"(no error box)"), L"(no error box)");
    EXPECT_EQ(ReadFileText(ini), Wide(OwnSections(80, 90, 450, 260)));
    EXPECT_EQ(ReadFileText(leftover), Wide(cut)) << "the leftover was changed";
    DWORD code = 99;
    ASSERT_TRUE(program.Quit(code));
}
