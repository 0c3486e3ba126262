// The layer's one way to open a name it may delete: only the very entry of
// its folder, a plain file of one name, however long the folder's path.
#include <gtest/gtest.h>

#include <string>

#include "Driver.h"
#include "kit/file/FileEntry.h"
#include "kit/sys/Handle.h"

using namespace drive;

namespace {

void MakeLink(const std::wstring& folder, const std::wstring& relativeTarget, const std::wstring& name,
              const std::wstring& made)
{
    ASSERT_EQ(MakeUnixLink(folder, relativeTarget, name, made), "");
}

// Whether the system gives the name of the file open by path.
bool SystemNames(const std::wstring& path)
{
    const kit::UniqueHandle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    wchar_t name[1024];
    return GetFinalPathNameByHandleW(h.get(), name, 1024, 0) != 0;
}

bool Opens(const std::wstring& path)
{
    const kit::UniqueHandle h(
        kit::OpenOwnEntry(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    return h.get() != INVALID_HANDLE_VALUE;
}

}  // namespace

TEST(FileEntry, OnlyAPlainFileOfOneNameInTheFolderItselfOpens)
{
    const std::wstring base = FreshFolder(L"Entries");
    // Past MAX_PATH Wine 8 names no file by its handle: there the entry
    // cannot be told from what a link leads to, and nothing opens.
    const std::wstring below = std::wstring(120, L'k') + L"/" + std::wstring(120, L'l') + L"/";
    const std::wstring deep = base + std::wstring(120, L'k') + L"\\" + std::wstring(120, L'l') + L"\\";
    for (const std::wstring& folder : {base, deep}) {
        const std::wstring unix = folder == base ? L"" : below;
        SCOPED_TRACE(folder.size() > MAX_PATH ? "a folder past MAX_PATH" : "a short folder");
        const std::wstring at = L"\\\\?\\" + folder;
        CreateDirectoryW((L"\\\\?\\" + base + std::wstring(120, L'k')).c_str(), nullptr);
        CreateDirectoryW(at.c_str(), nullptr);
        WriteFileText(at + L"Datei", "x");
        WriteFileText(at + L"Leer", "");
        WriteFileText(at + L"Opfer", "y");
        CreateDirectoryW((at + L"Ordner").c_str(), nullptr);
        DeleteFileW((at + L"Zweiter Name").c_str());  // a run before may have left it past MAX_PATH
        ASSERT_TRUE(CreateHardLinkW((at + L"Zweiter Name").c_str(), (at + L"Opfer").c_str(), nullptr));
        MakeLink(base, L"Opfer", unix + L"Link", at + L"Link");
        MakeLink(base, L"Ordner", unix + L"Ordnerlink", at + L"Ordnerlink");
        if (::testing::Test::HasFatalFailure()) return;

        const bool named = SystemNames(at + L"Datei");
        if (folder.size() < MAX_PATH) {
            EXPECT_TRUE(named);
        }
        EXPECT_EQ(Opens(at + L"Datei"), named);
        EXPECT_EQ(Opens(at + L"Leer"), named);
        EXPECT_FALSE(Opens(at + L"Link")) << "a symbolic link led to its file";
        EXPECT_FALSE(Opens(at + L"Ordnerlink")) << "a symbolic link led to its folder";
        EXPECT_FALSE(Opens(at + L"Zweiter Name")) << "a file with a second name";
        EXPECT_FALSE(Opens(at + L"Opfer")) << "a file with a second name";
        EXPECT_FALSE(Opens(at + L"Ordner")) << "a folder";
        EXPECT_FALSE(Opens(at + L"Keine")) << "no file";
    }
}
