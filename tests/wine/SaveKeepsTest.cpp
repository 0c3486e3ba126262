// A put-away writes a new settings file and moves it into place; the file
// must come out of it with all the old one had: its attributes, its link,
// its access list, its second names. Whatever else lies beside it must
// neither block it nor be touched by it.
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "ProgramFixture.h"
#include "kit/file/IniFile.h"

using namespace drive;

namespace {

// Attributes a user can see and set; Wine keeps no not-content-indexed mark.
constexpr DWORD kShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

DWORD Attributes(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) & kShown;
}

// Where opening the path leads, links followed.
std::wstring FinalPath(const std::wstring& path)
{
    const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return L"(cannot be opened)";
    wchar_t final[2048] = L"";
    GetFinalPathNameByHandleW(h, final, 2048, 0);
    CloseHandle(h);
    return final;
}

// The file's access list in the system's text form.
std::string AccessList(const std::wstring& path)
{
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &security) != ERROR_SUCCESS)
        return "(cannot be read)";
    wchar_t* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(security, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                         nullptr);
    const std::string list = text ? Narrow(text) : "(none)";
    LocalFree(text);
    LocalFree(security);
    return list;
}

std::wstring UserSid()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    unsigned char buffer[256] = {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
    const std::wstring sid = text ? text : L"";
    LocalFree(text);
    return sid;
}

// A list that is not the folder's: the system and this user only.
void SetOwnAccessList(const std::wstring& path)
{
    PSECURITY_DESCRIPTOR security = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        (L"D:P(A;;FA;;;SY)(A;;FA;;;" + UserSid() + L")").c_str(), SDDL_REVISION_1, &security, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    GetSecurityDescriptorDacl(security, &present, &list, &defaulted);
    ASSERT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    list, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    LocalFree(security);
}

// A symbolic link made as a user of the Unix side makes it, relative, so
// that no Unix path is needed.
void MakeLink(const std::wstring& folder, const std::wstring& relativeTarget, const std::wstring& name)
{
    ASSERT_EQ(MakeUnixLink(folder, relativeTarget, name), "");
}

struct Files {
    std::wstring folder;
    std::wstring ini;       // the settings file as the program names it
    std::wstring real;      // the file it leads to
    std::optional<DWORD> holdSharing;    // the leftover another process holds, shared so
    HANDLE held = INVALID_HANDLE_VALUE;  // and its handle there
    std::wstring victim;                 // another file the leftover leads to
    // The name under which older saves made their new file.
    std::wstring Leftover() const { return real + L".tmp"; }
};

constexpr char kVictimText[] = "Liebe Grete,\r\nbis Montag.\r\n";

// Another user's file, in the folder above the settings' own: Wine can
// neither see nor delete a link whose file is gone, and such a link left
// beside the settings would keep the next run from clearing their folder.
std::wstring PlantVictim(Files& f, const std::wstring& name)
{
    f.victim = f.folder.substr(0, f.folder.rfind(L'\\', f.folder.size() - 2) + 1) + name;
    WriteFileText(f.victim, kVictimText);
    return f.victim;
}

// What lies under a name: its attributes, where it leads, its bytes.
struct Found {
    DWORD attributes;
    std::string leadsTo, text;
};

Found FoundAt(const std::wstring& path)
{
    return {GetFileAttributesW(path.c_str()), Narrow(FinalPath(path)), Narrow(ReadFileText(path))};
}

}  // namespace

TEST_F(ProgramTest, APutAwayKeepsWhatTheSettingsFileHad)
{
    const std::string before = OwnSections(60, 70, 430, 240);
    const struct {
        const char* name;
        std::function<void(Files&)> prepare;
        DWORD attributes;  // of the settings file after the saves
    } cases[] = {
        {"a hidden file", [](Files& f) { SetFileAttributesW(f.ini.c_str(), FILE_ATTRIBUTE_HIDDEN); },
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {"a hidden system file",
         [](Files& f) { SetFileAttributesW(f.ini.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM); },
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
        {"a symbolic link to a file in another folder",
         [&](Files& f) {
             const std::wstring elsewhere = f.folder + L"Sync Ordner \u00C4\\";
             CreateDirectoryW(elsewhere.c_str(), nullptr);
             f.real = elsewhere + L"Ombrilune.ini";
             DeleteFileW(f.ini.c_str());
             WriteFileText(f.real, before);
             MakeLink(f.folder, L"Sync Ordner \u00C4/Ombrilune.ini", L"Ombrilune.ini");
             ASSERT_EQ(Narrow(FinalPath(f.ini)), Narrow(FinalPath(f.real))) << "the link does not lead to the file";
         },
         FILE_ATTRIBUTE_ARCHIVE},
        // Wine 8 keeps no list of a file's own: it takes one and goes on
        // showing the list it makes from the Unix mode. There this case shows
        // only that the save takes nothing away; on Windows, that it keeps the list.
        {"an access list of its own", [](Files& f) { SetOwnAccessList(f.ini); }, FILE_ATTRIBUTE_ARCHIVE},
        // Whatever lies under a name beside the file, left by an older save
        // or put there by someone else, is never followed, written, moved
        // into place or in the way.
        {"a read-only hidden leftover new file",
         [](Files& f) {
             WriteFileText(f.Leftover(), "[Window]\r\nLeft=5\r\n");
             SetFileAttributesW(f.Leftover().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
         },
         FILE_ATTRIBUTE_ARCHIVE},
        {"a leftover new file another process holds and shares",
         [](Files& f) {
             WriteFileText(f.Leftover(), "[Window]\r\nLeft=5\r\n");
             f.holdSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
         },
         FILE_ATTRIBUTE_ARCHIVE},
        {"a leftover new file another process holds and shares with no one",
         [](Files& f) {
             WriteFileText(f.Leftover(), "[Window]\r\nLeft=5\r\n");
             f.holdSharing = 0;
         },
         FILE_ATTRIBUTE_ARCHIVE},
        {"a symbolic link to another file as the leftover",
         [](Files& f) {
             PlantVictim(f, L"Brief f\u00FCr Grete.txt");
             MakeLink(f.folder, L"../Brief f\u00FCr Grete.txt", L"Ombrilune.ini.tmp");
         },
         FILE_ATTRIBUTE_ARCHIVE},
        {"a second name of another file as the leftover",
         [](Files& f) {
             const std::wstring victim = PlantVictim(f, L"Brief f\u00FCr Otto.txt");
             ASSERT_TRUE(CreateHardLinkW(f.Leftover().c_str(), victim.c_str(), nullptr)) << GetLastError();
         },
         FILE_ATTRIBUTE_ARCHIVE},
        {"a folder as the leftover", [](Files& f) { ASSERT_TRUE(CreateDirectoryW(f.Leftover().c_str(), nullptr)); },
         FILE_ATTRIBUTE_ARCHIVE},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Files f;
        f.folder = FreshFolder(L"Keeps " + std::to_wstring(++n));
        const std::wstring program = InstallProgram(f.folder);
        f.ini = f.real = f.folder + L"Ombrilune.ini";
        WriteFileText(f.ini, before);
        c.prepare(f);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string list = AccessList(f.real);
        const std::wstring link = FinalPath(f.ini);
        const Found leftover = FoundAt(f.Leftover());
        const std::wstring realFolder = f.real.substr(0, f.real.rfind(L'\\') + 1);
        const std::set<std::wstring> names = FolderNames(f.folder), realNames = FolderNames(realFolder);

        const auto keptAll = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(Attributes(f.real), c.attributes);
            EXPECT_EQ(FinalPath(f.ini), link) << "the settings file no longer leads where it did";
            EXPECT_EQ(AccessList(f.real), list);
            const Found now = FoundAt(f.Leftover());
            EXPECT_EQ(now.attributes, leftover.attributes) << "what lay beside the file has other attributes";
            EXPECT_EQ(now.leadsTo, leftover.leadsTo) << "what lay beside the file leads elsewhere";
            EXPECT_EQ(now.text, leftover.text) << "what lay beside the file was written";
            if (!f.victim.empty()) {
                EXPECT_EQ(ReadFileText(f.victim), Wide(kVictimText)) << "another file was written or moved";
            }
            EXPECT_EQ(FolderNames(f.folder), names) << "the names beside the settings changed";
            EXPECT_EQ(FolderNames(realFolder), realNames) << "the names beside the file changed";
        };

        Program p(program, L"a");
        p.WaitReady();
        // Held only once the program runs: Wine 10's 32-bit programs start
        // with a copy of a handle their parent held, which Windows never
        // gives without inheritance, and the program would hold it too.
        if (f.holdSharing) {
            f.held = CreateFileW(f.Leftover().c_str(), GENERIC_READ, *f.holdSharing, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
            ASSERT_NE(f.held, INVALID_HANDLE_VALUE) << "the leftover cannot be held: " << GetLastError();
        }
        EXPECT_EQ(PutAwayAt(p, 80, 90, 450, 260).value_or(L"(no error box)"), L"(no error box)");
        EXPECT_EQ(ReadFileText(f.real), Wide(OwnSections(80, 90, 450, 260)));
        if (f.held != INVALID_HANDLE_VALUE) CloseHandle(f.held);
        keptAll("after the first put-away");

        // The next put-away keeps all the file had again.
        EXPECT_EQ(PutAwayAt(p, 100, 110, 470, 280).value_or(L"(no error box)"), L"(no error box)");
        EXPECT_EQ(ReadFileText(f.ini), Wide(OwnSections(100, 110, 470, 280)));
        keptAll("after the next put-away");
        DWORD code = 99;
        EXPECT_TRUE(p.Quit(code));
    }
}

namespace {

// What a file or folder outside the settings' folder is: its bytes, size and
// time, and for a folder the file inside it.
struct Victim {
    std::wstring path;
    bool folder = false;
    std::string text;

    struct State {
        bool there = false;
        std::wstring text;
        ULONGLONG size = 0, written = 0;
        bool operator==(const State&) const = default;
    };
    State Now() const
    {
        const std::wstring file = folder ? path + L"\\Inhalt.txt" : path;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return {};
        return {true, ReadFileText(file), ULONGLONG(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
                ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime};
    }
};

std::ostream& operator<<(std::ostream& os, const Victim::State& s)
{
    if (!s.there) return os << "(gone)";
    return os << "\"" << Narrow(s.text) << "\", " << s.size << " bytes, written at " << s.written;
}

}  // namespace

// Someone who may write into the settings' folder plants names that a save
// ended early, or its journal, would leave there: links to other files and
// folders, second names of other files, folders. A start and a save delete
// none of them, and nothing of what they lead to, while the settings are
// saved all the same.
TEST_F(ProgramTest, NothingPlantedUnderTheNamesASaveLeavesIsDeletedNorWhatItLeadsTo)
{
    const std::wstring planted[] = {L"Ombrilune.ini.1234abcd.tmp", L"Ombrilune.ini.00000000.tmp",
                                    L"Ombrilune.ini.journal"};
    enum class Kind { UnixLink, SecondName, Folder };
    const struct {
        const char* name;
        Kind kind;
        const char* text;  // of each file planted names lead to; nullptr: a folder
    } cases[] = {
        {"symbolic links to files with content", Kind::UnixLink, "Liebe Grete,\r\nbis Montag.\r\n"},
        {"symbolic links to empty files", Kind::UnixLink, ""},
        {"symbolic links to folders", Kind::UnixLink, nullptr},
        {"second names of files with content", Kind::SecondName, "[Window]\r\nLeft=5\r\n"},
        {"second names of empty files", Kind::SecondName, ""},
        {"folders", Kind::Folder, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = FreshFolder(L"Planted " + std::to_wstring(++n));
        const std::wstring program = InstallProgram(folder);
        const std::wstring ini = folder + L"Ombrilune.ini";
        WriteFileText(ini, OwnSections(60, 70, 430, 240));
        // What the names lead to lies in the folder above: Wine shows no link
        // whose file is gone, and the next run could not clear the folder.
        const std::wstring above = folder.substr(0, folder.rfind(L'\\', folder.size() - 2) + 1);
        std::vector<Victim> victims;
        for (std::size_t i = 0; i < std::size(planted) && c.kind != Kind::Folder; ++i) {
            const std::wstring leaf = L"Opfer " + std::to_wstring(n) + L"." + std::to_wstring(i);
            Victim v{above + leaf, c.text == nullptr, c.text ? c.text : "Inhalt"};
            if (v.folder) {
                CreateDirectoryW(v.path.c_str(), nullptr);
                WriteFileText(v.path + L"\\Inhalt.txt", v.text);
            } else {
                WriteFileText(v.path, v.text);
            }
            if (c.kind == Kind::UnixLink) {
                MakeLink(folder, L"../" + leaf, planted[i]);
            } else {
                ASSERT_TRUE(CreateHardLinkW((folder + planted[i]).c_str(), v.path.c_str(), nullptr))
                    << GetLastError();
            }
            if (::testing::Test::HasFatalFailure()) return;
            victims.push_back(v);
        }
        if (c.kind == Kind::Folder) {
            for (const auto& name : planted) ASSERT_TRUE(CreateDirectoryW((folder + name).c_str(), nullptr));
        }
        std::vector<Victim::State> before;
        for (const auto& v : victims) {
            before.push_back(v.Now());
            ASSERT_EQ(Narrow(before.back().text), v.text) << "the file was not made";
        }
        const std::set<std::wstring> names = FolderNames(folder);
        for (const auto& name : planted) ASSERT_TRUE(names.count(name)) << Narrow(name) << " was not planted";

        const auto keptAll = [&](const char* when) {
            SCOPED_TRACE(when);
            for (std::size_t i = 0; i < victims.size(); ++i)
                EXPECT_EQ(victims[i].Now(), before[i]) << Narrow(victims[i].path) << " changed";
            EXPECT_EQ(FolderNames(folder), names) << "the names beside the settings changed";
        };
        Program p(program, L"a");
        p.WaitReady();
        keptAll("after the start");
        EXPECT_EQ(PutAwayAt(p, 80, 90, 450, 260).value_or(L"(no error box)"), L"(no error box)");
        EXPECT_EQ(ReadFileText(ini), Wide(OwnSections(80, 90, 450, 260))) << "the settings were not saved";
        keptAll("after a put-away");
        DWORD code = 99;
        EXPECT_TRUE(p.Quit(code));
        keptAll("after the end");
    }
}

// Two sessions on one machine share one system: their saves of one file at
// the same moment meet there (sharing modes and the lock both count). Two
// threads stand for them, saving at once round after round, while a third
// reads the file as another program would: it must always find one save whole.
TEST(FileSwap, TwoSavesOfOneFileAtOnceBothLandOneAfterTheOther)
{
    const std::wstring folder = FreshFolder(L"Saves At Once");
    const std::wstring ini = folder + L"Ombrilune.ini";
    const std::string first = OwnSections(60, 70, 430, 240);
    WriteFileText(ini, first);
    constexpr int kRounds = 300;
    const auto values = [](int v) { return Wide(OwnSections(v, v, v, v)); };
    std::set<std::wstring> whole{Wide(first)};
    for (int round = 1; round <= kRounds; ++round) whole.insert({values(1000 + round), values(2000 + round)});

    std::atomic<bool> saving{true};
    std::string seenBroken;
    std::thread reader([&] {
        while (saving) {
            // Shared as this program's own reads are: a reader that does not
            // share delete access meets the saver's handle for the moment
            // between the rename and its close, as with any replacing rename.
            const HANDLE h = CreateFileW(ini.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                if (seenBroken.empty()) seenBroken = "no file to open, error " + std::to_string(GetLastError());
                continue;
            }
            std::string bytes(4096, '\0');
            DWORD got = 0;
            ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
            CloseHandle(h);
            const std::wstring text = Wide(bytes.substr(0, got));
            if (!whole.count(text) && seenBroken.empty()) seenBroken = "\"" + Narrow(text) + "\"";
            Sleep(1);
        }
    });
    int failed = 0, landed = 0;
    std::string faults;
    for (int round = 1; round <= kRounds; ++round) {
        std::atomic<bool> go{false};
        std::atomic<int> errors{0};
        const auto save = [&](int value) {
            while (!go) std::this_thread::yield();
            kit::IniFile file(ini);
            for (const wchar_t* key : {L"Left", L"Top", L"Width", L"Height"})
                file.WriteInteger(L"Window", key, value);
            if (!file.UpdateFile()) ++errors;
        };
        const int one = 1000 + round, two = 2000 + round;
        std::thread firstSave(save, one), secondSave(save, two);
        go = true;
        firstSave.join();
        secondSave.join();
        failed += errors;
        const std::wstring text = ReadFileText(ini);
        if (text == values(one) || text == values(two)) ++landed;
        else if (faults.empty()) faults = "round " + std::to_string(round) + ": " + Narrow(text);
    }
    saving = false;
    reader.join();
    EXPECT_EQ(failed, 0) << "saves that reported an error";
    EXPECT_EQ(landed, kRounds) << "the file held neither save whole, first in " << faults;
    EXPECT_EQ(seenBroken, "") << "a reader found the file neither old nor new";
    EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Ombrilune.ini"})
        << "a new file was left beside the settings";
}

namespace {

// The file's index on its volume and its number of names.
struct Identity {
    DWORD indexHigh = 0, indexLow = 0, names = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::wstring& path)
{
    const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return {};
    }
    CloseHandle(h);
    return {info.nFileIndexHigh, info.nFileIndexLow, info.nNumberOfLinks};
}

// A folder under folder whose exe path (folder + levels + exeName) has
// exactly length characters; made with the long-path form, so that any
// length can be had.
std::wstring FolderForExePath(const std::wstring& folder, std::size_t length, const std::wstring& exeName)
{
    std::wstring deep = folder;
    std::size_t remaining = length - deep.size() - exeName.size();
    while (remaining >= 2) {
        std::size_t level = std::min<std::size_t>(remaining, 121);  // with its backslash
        if (remaining - level == 1) --level;  // no level of a backslash alone
        deep += std::wstring(level - 1, L'k') + L"\\";
        CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
        remaining -= level;
    }
    return deep;
}

std::wstring LongForm(const std::wstring& path)
{
    return L"\\\\?\\" + path;
}

}  // namespace

// Settings that hold where the save meets the edges of the system: paths
// near and past MAX_PATH, a file system that keeps no attributes, links whose
// file does not exist yet, files with two names. Each starting state is put
// away with new values, then read by a second start.
TEST_F(ProgramTest, TheSettingsHoldAtTheEdgesOfTheSystem)
{
    const std::string before = OwnSections(60, 70, 430, 240);
    const std::wstring exeName = L"Ombrilune.exe";
    struct Setup {
        std::wstring folder;  // the exe's
        std::wstring ini;     // the settings file as the program names it
        std::wstring real;    // the file it leads to
        std::wstring other;   // a second name of it
    };
    const struct {
        const char* name;
        std::size_t exePathLength;  // 0: any
        std::function<void(Setup&)> prepare;
        bool refuseAttributes;
    } cases[] = {
        // On Windows the new file's name is past MAX_PATH here, the file's own not.
        {"an exe path of 256 characters", 256, [](Setup&) {}, false},
        {"an exe path of 259 characters", 259, [](Setup&) {}, false},
        {"an exe folder past MAX_PATH", 330, [](Setup&) {}, false},
        {"a new settings file in an exe folder past MAX_PATH", 330,
         [](Setup& s) { DeleteFileW(LongForm(s.ini).c_str()); }, false},
        {"a file system that keeps no attributes",
         0, [](Setup& s) { SetFileAttributesW(s.ini.c_str(), FILE_ATTRIBUTE_HIDDEN); }, true},
        {"a symbolic link whose file does not exist yet", 0,
         [&](Setup& s) {
             const std::wstring elsewhere = s.folder + L"Sync Ordner \u00C4\\";
             CreateDirectoryW(elsewhere.c_str(), nullptr);
             s.real = elsewhere + L"Ombrilune.ini";
             DeleteFileW(s.ini.c_str());
             WriteFileText(s.real, before);  // for the link to be seen made
             MakeLink(s.folder, L"Sync Ordner \u00C4/Ombrilune.ini", L"Ombrilune.ini");
             ASSERT_TRUE(DeleteFileW(s.real.c_str()));
             ASSERT_FALSE(FileExists(s.ini)) << "the link is not dangling";
         },
         false},
        {"a file with a second name", 0,
         [](Setup& s) {
             s.other = s.folder + L"Zweiter Name \u00D6.ini";
             ASSERT_TRUE(CreateHardLinkW(s.other.c_str(), s.ini.c_str(), nullptr)) << GetLastError();
             ASSERT_EQ(IdentityOf(s.other).names, 2u);
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Setup s;
        s.folder = FreshFolder(L"Edge " + std::to_wstring(++n));
        if (c.exePathLength) s.folder = FolderForExePath(s.folder, c.exePathLength, exeName);
        const std::wstring program = s.folder + exeName;
        ASSERT_TRUE(CopyFileW(BesideTests(L"Ombrilune.exe").c_str(), LongForm(program).c_str(), FALSE));
        if (c.exePathLength) {
            ASSERT_EQ(program.size(), c.exePathLength);
        }
        s.ini = s.real = s.folder + L"Ombrilune.ini";
        WriteFileText(LongForm(s.ini), before);
        c.prepare(s);
        if (::testing::Test::HasFatalFailure()) return;
        // Afterwards the file's folder holds what it held and the file, no more.
        const std::wstring realFolder = LongForm(s.real.substr(0, s.real.rfind(L'\\') + 1));
        std::set<std::wstring> names = FolderNames(realFolder);
        names.insert(s.real.substr(s.real.rfind(L'\\') + 1));
        // Wine 8's CreateProcessW starts no exe past MAX_PATH characters.
        const auto start = [&] {
            return program.size() < MAX_PATH ? std::make_unique<Program>(program, L"a")
                                             : std::make_unique<Program>(ThroughLoader{program, L"a"});
        };

        {
            const auto p = start();
            ASSERT_EQ(p->StartError(), 0u) << "the program did not start";
            p->WaitReady();
            std::optional<AttributesRefused> refused;
            if (c.refuseAttributes) refused.emplace(*p);
            EXPECT_EQ(PutAwayAt(*p, 80, 90, 450, 260).value_or(L"(no error box)"), L"(no error box)");
            if (refused) {
                EXPECT_GT(refused->Figures().stubbed, 0) << "the test double was not put in";
                EXPECT_GT(refused->Figures().attributes, 0) << "the save set no attributes, so none were refused";
            }
            DWORD code = 99;
            EXPECT_TRUE(p->Quit(code));
        }
        const std::wstring saved = Wide(OwnSections(80, 90, 450, 260));
        EXPECT_EQ(ReadFileText(LongForm(s.real)), saved) << "the file the settings lead to";
        if (!s.other.empty()) {
            EXPECT_EQ(ReadFileText(s.other), saved) << "the file's second name";
            EXPECT_EQ(IdentityOf(s.other), IdentityOf(s.ini)) << "the two names are no longer one file";
        }
        if (s.real != s.ini) {
            EXPECT_EQ(FinalPath(s.ini), FinalPath(s.real)) << "the link was not kept";
        }
        EXPECT_EQ(FolderNames(realFolder), names) << "a new file was left beside the settings";

        const auto second = start();
        second->WaitReady();
        EXPECT_EQ(BoundsOf(second->OpenFromTray()), (Bounds{80, 90, 450, 260})) << "the second start read otherwise";
        DWORD code = 99;
        EXPECT_TRUE(second->Quit(code));
    }
}
