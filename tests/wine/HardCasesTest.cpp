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

// How long an undisturbed put-away of exe writes ini (from its first change
// on), to spread the ends of the rounds over it; names: the folder's before.
void TimeOneSave(const std::wstring& exe, const std::wstring& ini, const std::set<std::wstring>& names,
                 const std::string& after, double& writeMs)
{
    Program p(exe, L"a");
    const HWND window = OpenAndMove(p);
    const FILETIME written = LastWrite(ini);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForChange(ini, written, names)) << "the put-away did not save";
    const auto start = std::chrono::steady_clock::now();
    p.Sync();
    writeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(ReadFileText(ini) == Wide(after)) << "an undisturbed save went wrong";
}

// Starts exe, opens and moves its window, puts it away and ends the program
// delayMs after the save first changed the file or its folder.
void EndAPutAway(const std::wstring& exe, const std::wstring& ini, const std::set<std::wstring>& names, double delayMs)
{
    Program p(exe, L"a");
    const HWND window = OpenAndMove(p);
    const FILETIME written = LastWrite(ini);
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForChange(ini, written, names);
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs));
    p.Kill();
}

// Every other round of rounds ends the save right as it begins to change the
// file or its folder, the others spread over its writing and past it.
double DelayOf(int round, int rounds, double writeMs)
{
    const int spread = (rounds + 1) / 2;
    return round % 2 ? 0 : writeMs * 1.2 * (round / 2) / std::max(1, spread - 1);
}

std::string RoundName(int round, double delayMs, double writeMs)
{
    return "round " + std::to_string(round) + ", ended " + std::to_string(std::lround(delayMs)) +
           " ms into a save that writes for " + std::to_string(std::lround(writeMs)) + " ms";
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
        TimeOneSave(program, ini, names, after, writeMs);
        if (::testing::Test::HasFatalFailure()) return;

        int old = 0, renewed = 0, broken = 0, split = 0, strays = 0;
        std::string firstBroken, firstStray;
        for (int round = 0; round < rounds; ++round) {
            const double delayMs = DelayOf(round, rounds, writeMs);
            const std::string how = RoundName(round, delayMs, writeMs);
            prepare();
            if (::testing::Test::HasFatalFailure()) return;
            EndAPutAway(program, ini, names, delayMs);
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

namespace {

// A settings file as a reader takes it: its sections in order, each with
// its lines of key and value.
struct Section {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> keys;
};

std::vector<Section> Sections(const std::wstring& text)
{
    std::vector<Section> sections;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == L'[' && line.back() == L']') {
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else {
            const std::size_t eq = line.find(L'=');
            if (sections.empty()) sections.push_back({L"(before any section)", {}});
            sections.back().keys.push_back({line.substr(0, eq), eq == std::wstring::npos ? L"" : line.substr(eq + 1)});
        }
    }
    return sections;
}

// What is wrong with the settings, after a tool wrote Extra into [Tool7]:
// each section must be there once, with its keys and no other, and the
// program's own values those of one save. Empty where nothing is.
std::string Fault(const std::wstring& text, const std::vector<Section>& others, const std::wstring& extra,
                  const std::vector<std::wstring>& ownOld, const std::vector<std::wstring>& ownNew)
{
    const std::vector<Section> found = Sections(text);
    if (text.find(L'\0') != std::wstring::npos) return "it holds NUL bytes";
    if (found.size() != others.size() + 2)
        return std::to_string(found.size()) + " sections, not " + std::to_string(others.size() + 2);
    for (std::size_t i = 0; i < others.size(); ++i) {
        auto expected = others[i].keys;
        if (others[i].name == L"Tool7") expected.push_back({L"Extra", extra});
        if (found[i].name != others[i].name || found[i].keys != expected)
            return "section " + std::to_string(i) + " is [" + Narrow(found[i].name) + "] with " +
                   std::to_string(found[i].keys.size()) + " keys, not [" + Narrow(others[i].name) + "] with " +
                   std::to_string(expected.size());
    }
    const Section& window = found[others.size()];
    std::vector<std::wstring> values;
    for (const auto& [key, value] : window.keys) values.push_back(key + L"=" + value);
    if (window.name != L"Window" || (values != ownOld && values != ownNew))
        return "the program's values are neither the old nor the new ones: [" + Narrow(window.name) + "] " +
               std::to_string(values.size()) + " keys";
    if (found.back().name != L"Start") return "no [Start] last";
    return {};
}

// Whether seen is what writing fresh over old in order leaves at some
// moment before the file is cut: fresh's first bytes, then old's, at old's length.
bool NewThenOld(const std::wstring& seen, const std::wstring& fresh, const std::wstring& old)
{
    if (seen.size() != old.size()) return false;
    std::size_t same = 0;
    while (same < seen.size() && same < fresh.size() && seen[same] == fresh[same]) ++same;
    return seen.compare(same, std::wstring::npos, old, same, std::wstring::npos) == 0;
}

std::vector<std::wstring> OwnValues(int left, int top, int width, int height)
{
    return {L"Left=" + std::to_wstring(left), L"Top=" + std::to_wstring(top), L"Width=" + std::to_wstring(width),
            L"Height=" + std::to_wstring(height)};
}

}  // namespace

// A save ended early on a file with three names, then another program
// writes a key of its own through the profile functions before the program
// starts again: that program must have read a settings file (the old one or
// the new one), and after the next start every section is there once, the
// other program's key kept, the program's values old or new. Rounds:
// OMBRILUNE_KILL_ROUNDS, 12 unless set.
TEST_F(ProgramTest, AnotherProgramsWriteAfterAnEndedPutAwayIsKeptAndNothingDoubles)
{
    std::string othersText;
    std::vector<Section> others;
    for (int i = 0; othersText.size() < 500 * 1024; ++i) {
        const std::string n = std::to_string(i);
        othersText += "[Tool" + n + "]\r\nPath=C:\\Tools\\" + n + "\\tool.exe\r\nColour=12632256\r\n";
        others.push_back({Wide("Tool" + n), {{L"Path", Wide("C:\\Tools\\" + n + "\\tool.exe")}, {L"Colour", L"12632256"}}});
    }
    const std::string before = othersText + OwnSections(600, 700, 430, 240);
    const std::string after = othersText + OwnSections(80, 90, 450, 260);
    const char* asked = std::getenv("OMBRILUNE_KILL_ROUNDS");
    const int rounds = std::max(2, asked ? std::atoi(asked) : 12);

    const std::wstring ini = folder + L"Ombrilune.ini";
    const std::vector<std::wstring> seconds = {folder + L"Zweiter Name \u00D6.ini", folder + L"Dritter Name.ini"};
    std::set<std::wstring> names;
    const auto prepare = [&] {
        for (const auto& name : FolderNames(folder))
            if (!names.empty() && !names.count(name)) DeleteFileW((folder + name).c_str());
        for (const auto& second : seconds) DeleteFileW(second.c_str());
        WriteFileText(ini, before);
        for (const auto& second : seconds)
            ASSERT_TRUE(CreateHardLinkW(second.c_str(), ini.c_str(), nullptr)) << GetLastError();
    };

    prepare();
    if (::testing::Test::HasFatalFailure()) return;
    names = FolderNames(folder);
    double writeMs = 0;
    TimeOneSave(exe, ini, names, after, writeMs);
    if (::testing::Test::HasFatalFailure()) return;

    int whole = 0, renewed = 0, seenBroken = 0, seenMixed = 0, broken = 0, split = 0, strays = 0;
    std::string firstSeen, firstBroken, firstStray;
    for (int round = 0; round < rounds; ++round) {
        const double delayMs = DelayOf(round, rounds, writeMs);
        const std::string how = RoundName(round, delayMs, writeMs);
        prepare();
        if (::testing::Test::HasFatalFailure()) return;
        EndAPutAway(exe, ini, names, delayMs);
        // Another program reads the file, then writes a key of its own. A
        // save ended while it wrote over the file leaves new bytes and then
        // old ones, at the old length, until the next start finishes it
        // (docs/settings-file.md); anything else is broken.
        const std::wstring seen = ReadFileText(ini);
        if (seen != Wide(before) && seen != Wide(after)) {
            if (NewThenOld(seen, Wide(after), Wide(before))) {
                ++seenMixed;
            } else {
                ++seenBroken;
                if (firstSeen.empty()) firstSeen = how + ": " + std::to_string(seen.size()) + " bytes";
            }
        }
        const std::wstring extra = L"Wert " + std::to_wstring(round);
        EXPECT_TRUE(WritePrivateProfileStringW(L"Tool7", L"Extra", extra.c_str(), ini.c_str()));
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini.c_str());  // nothing kept back
        {
            Program next(exe, L"a");
            next.WaitReady();
            DWORD code = 99;
            EXPECT_TRUE(next.Quit(code));
        }
        const std::wstring text = ReadFileText(ini);
        const std::string fault = Fault(text, others, extra, OwnValues(600, 700, 430, 240), OwnValues(80, 90, 450, 260));
        if (fault.empty()) {
            ++whole;
            renewed += text.find(L"Left=80") != std::wstring::npos;
        } else {
            ++broken;
            if (firstBroken.empty()) firstBroken = how + ": " + fault + " (" + std::to_string(text.size()) + " bytes)";
        }
        for (const auto& second : seconds) split += ReadFileText(second) != text;
        if (const std::set<std::wstring> now = FolderNames(folder); now != names) {
            ++strays;
            for (const auto& name : now)
                if (firstStray.empty() && !names.count(name)) firstStray = how + ": \"" + Narrow(name) + "\"";
        }
    }
    std::printf("of %d put-aways ended early and then written by another program: %d whole (%d with the new values),"
                " %d broken;"
                " the other program read new bytes then old ones %d times and anything else %d times;"
                " %d left a name beside it\n",
                rounds, whole, renewed, broken, seenMixed, seenBroken, strays);
    EXPECT_EQ(broken, 0) << "first " << firstBroken;
    EXPECT_EQ(seenBroken, 0) << "the other program read neither the old file, nor the new one, nor new bytes then old"
                                " ones, first " << firstSeen;
    EXPECT_EQ(split, 0) << "a second name read otherwise than the first";
    EXPECT_EQ(strays, 0) << "first name left: " << firstStray;
}

// Whatever bytes another program put into the file, a start and a save
// change nothing but the program's values: here bytes that look like a
// save's journal, at a page boundary, in the first half and the second.
TEST_F(ProgramTest, BytesThatLookLikeASavesJournalAreTheFilesOwn)
{
    // The mark of a journal, then its old length and its new one (or the
    // mark of an unfinished one).
    const auto journalLike = [](std::uint64_t oldSize, std::uint64_t newSize) {
        std::string bytes("\0\xFF\xFEOmbrilune\xFFJ\0\x01", 16);
        for (const std::uint64_t v : {oldSize, newSize})
            for (int i = 0; i < 8; ++i) bytes += static_cast<char>(v >> (8 * i));
        return bytes;
    };
    constexpr std::size_t kSize = 300173;
    const struct {
        const char* name;
        std::size_t at;
        std::string bytes;
    } cases[] = {
        {"unfinished, second half", 40 * 4096, journalLike(1000, ~0ull)},
        {"finished, second half", 40 * 4096, journalLike(1000, 200)},
        {"unfinished, first half", 10 * 4096, journalLike(1000, ~0ull)},
        {"finished, first half", 10 * 4096, journalLike(1000, 200)},
    };
    const struct {
        const char* name;
        bool secondName;
    } files[] = {{"a file of its own", false}, {"a file with a second name", true}};
    int n = 0;
    for (const auto& f : files)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            const std::wstring caseFolder = FreshFolder(L"Journal-like " + std::to_wstring(++n));
            const std::wstring program = InstallProgram(caseFolder);
            const std::wstring ini = caseFolder + L"Ombrilune.ini";
            std::string body = "[Daten]\r\nBlob=";
            const std::string own = OwnSections(60, 70, 430, 240);
            body.resize(c.at - own.size(), 'x');
            body += c.bytes;
            body.resize(kSize - own.size() - 2, 'y');
            body += "\r\n";
            WriteFileText(ini, own + body);
            ASSERT_EQ(ReadFileText(ini).size(), kSize);
            if (f.secondName) {
                ASSERT_TRUE(CreateHardLinkW((caseFolder + L"Zweiter Name.ini").c_str(), ini.c_str(), nullptr));
            }
            const std::set<std::wstring> names = FolderNames(caseFolder);

            Program p(program, L"a");
            p.WaitReady();
            EXPECT_TRUE(ReadFileText(ini) == Wide(own + body))
                << "the start changed the file: " << ReadFileText(ini).size() << " bytes";
            EXPECT_EQ(BoundsOf(p.OpenFromTray()), (Bounds{60, 70, 430, 240}));
            EXPECT_EQ(PutAwayAt(p, 80, 90, 450, 260).value_or(L"(no error box)"), L"(no error box)");
            const std::wstring saved = ReadFileText(ini);
            EXPECT_TRUE(saved == Wide(OwnSections(80, 90, 450, 260) + body))
                << "the save changed more than the program's values: " << saved.size() << " bytes";
            EXPECT_EQ(FolderNames(caseFolder), names);
            DWORD code = 99;
            EXPECT_TRUE(p.Quit(code));
            {
                Program next(program, L"a");
                next.WaitReady();
                EXPECT_TRUE(ReadFileText(ini) == saved) << "the next start changed the file";
                EXPECT_TRUE(next.Quit(code));
            }
        }
}
