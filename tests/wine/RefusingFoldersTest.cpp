// Saves where the file system refuses a step: a disk with no room left, a
// folder that takes no new file while its files may be written. Only the
// Linux side can make such folders (refusing-folders.sh, as root); it names
// them in environment variables, each with two case folders.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ProgramFixture.h"

using namespace drive;

namespace {

const struct Case {
    const char* name;
    const wchar_t* folder;      // under the prepared one
    const wchar_t* secondName;  // of the settings file, or none
} kCases[] = {{"a file of its own", L"Ein Name\\", nullptr},
              {"a file with a second name", L"Zwei Namen\\", L"Zweiter Name \u00D6.ini"}};

// A case folder as it was prepared: the program, its settings file under
// each of its names, other tools' sections and then the program's own.
struct Settings {
    std::wstring folder, ini;
    std::vector<std::wstring> names;
    std::wstring others;  // the file's text before the program's own sections

    Settings(const std::wstring& base, const Case& c) : folder(base + c.folder), ini(folder + L"Ombrilune.ini")
    {
        names = {ini};
        if (c.secondName) names.push_back(folder + c.secondName);
        const std::wstring text = ReadFileText(ini), own = Wide(OwnSections(60, 70, 430, 240));
        if (text.size() > own.size() && text.ends_with(own)) others = text.substr(0, text.size() - own.size());
    }
    std::wstring With(int left, int top, int width, int height) const
    {
        return others + Wide(OwnSections(left, top, width, height));
    }
};

// Each name of the file reads text: the old one or the new one, whole.
void ExpectEveryNameReads(const Settings& s, const std::wstring& text, const char* which)
{
    for (const std::wstring& name : s.names) {
        const std::wstring read = ReadFileText(name);
        const std::wstring end = read.substr(read.size() - std::min<std::size_t>(read.size(), 80));
        EXPECT_TRUE(read == text) << Narrow(name) << " is not " << which << " file: " << read.size() << " bytes, not "
                                  << text.size() << ", ending \"" << Narrow(end) << "\"";
    }
}

}  // namespace

class RefusingFolderTest : public ProgramTest {
protected:
    // Runs the check on each case folder under the folder the variable
    // names; skips the test, saying why, where that was not made.
    void ForEachCase(const wchar_t* variable, const std::function<void(const Settings&)>& check)
    {
        const std::wstring base = EnvironmentText(variable), refused = L"refused: ";
        if (base.empty())
            GTEST_SKIP() << "no folders in " << Narrow(variable)
                         << ": the test runs through tests/wine/refusing-folders.sh";
        if (base.starts_with(refused))
            GTEST_SKIP() << "its folders cannot be made here: " << Narrow(base.substr(refused.size()));
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            const Settings s(base, c);
            if (s.others.empty()) {
                ADD_FAILURE() << "the settings file was not prepared as this test knows it";
                continue;
            }
            check(s);
        }
    }
};

// The user is told the save failed only when it did, and then the old file
// is there, whole, under every name. The new values are longer than the old
// ones and the file's last block is full: they need room the disk lacks.
// Once there is room again, the next put-away saves.
TEST_F(RefusingFolderTest, OnAFullDiskAPutAwayReportsTheErrorAndTheOldFileStaysWhole)
{
    ForEachCase(L"OMBRILUNE_FULL_DISK", [](const Settings& s) {
        const std::wstring before = ReadFileText(s.ini);
        std::set<std::wstring> names = FolderNames(s.folder);
        const std::wstring filler = L"Fuellung.bin";
        ASSERT_TRUE(names.count(filler)) << "the disk was not filled";

        Program p(s.folder + L"Ombrilune.exe", L"a");
        p.WaitReady();
        EXPECT_EQ(PutAwayAt(p, 100, 110, 470, 280).value_or(L"(no error box)"),
                  L"In " + s.ini + L" kann nicht geschrieben werden.");
        ExpectEveryNameReads(s, before, "the old");
        EXPECT_EQ(FolderNames(s.folder), names) << "the failed save left a file in the folder";

        ASSERT_TRUE(DeleteFileW((s.folder + filler).c_str())) << GetLastError();
        names.erase(filler);
        EXPECT_EQ(PutAwayAt(p, 120, 130, 490, 300).value_or(L"(no error box)"), L"(no error box)");
        ExpectEveryNameReads(s, s.With(120, 130, 490, 300), "the new");
        EXPECT_EQ(FolderNames(s.folder), names);
        DWORD code = 99;
        EXPECT_TRUE(p.Quit(code));
    });
}

// An administrator's set-up: the user may write the settings file but
// create nothing in its folder. The file cannot be replaced, so it is
// written where it is, keeping what it had.
TEST_F(RefusingFolderTest, InAFolderThatTakesNoNewFileAPutAwayWritesTheFileWhereItIs)
{
    ForEachCase(L"OMBRILUNE_LOCKED_FOLDER", [](const Settings& s) {
        ASSERT_TRUE(SetFileAttributesW(s.ini.c_str(), FILE_ATTRIBUTE_HIDDEN)) << GetLastError();
        const DWORD attributes = GetFileAttributesW(s.ini.c_str());
        const std::set<std::wstring> names = FolderNames(s.folder);

        Program p(s.folder + L"Ombrilune.exe", L"a");
        p.WaitReady();
        EXPECT_EQ(PutAwayAt(p, 80, 90, 450, 260).value_or(L"(no error box)"), L"(no error box)");
        ExpectEveryNameReads(s, s.With(80, 90, 450, 260), "the new");
        EXPECT_EQ(GetFileAttributesW(s.ini.c_str()), attributes) << "the attributes were not kept";
        EXPECT_EQ(FolderNames(s.folder), names) << "the folder changed";
        DWORD code = 99;
        EXPECT_TRUE(p.Quit(code));
    });
}
