#include "kit/ui/Icon.h"

#include <vector>

#include "rules/IconImage.h"

namespace kit {

namespace {

// An icon group resource: a header, then one entry per image.
#pragma pack(push, 2)
struct GroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct GroupEntry {
    BYTE width;  // 0 stands for 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;  // of the RT_ICON resource
};
#pragma pack(pop)

// The bytes of a resource, which stay mapped with the module.
const BYTE* Resource(HINSTANCE module, const wchar_t* name, const wchar_t* type, DWORD& size) noexcept
{
    const HRSRC found = FindResourceW(module, name, type);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    size = found ? SizeofResource(module, found) : 0;
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

}  // namespace

HICON LoadIconAt(HINSTANCE module, const wchar_t* name, int size)
{
    DWORD groupSize = 0;
    const BYTE* group = Resource(module, name, RT_GROUP_ICON, groupSize);
    if (!group || groupSize < sizeof(GroupHeader)) return nullptr;
    const auto* header = reinterpret_cast<const GroupHeader*>(group);
    if (groupSize < sizeof(GroupHeader) + header->count * sizeof(GroupEntry)) return nullptr;
    const auto* entries = reinterpret_cast<const GroupEntry*>(group + sizeof(GroupHeader));

    // The images are square; the program's four are 16, 24, 32 and 48 pixels.
    std::vector<int> sizes;
    for (WORD i = 0; i < header->count; ++i)
        sizes.push_back(entries[i].width ? entries[i].width : 256);
    if (sizes.empty()) return nullptr;
    const WORD id = entries[rules::IconImageFor(sizes, size)].id;

    DWORD imageSize = 0;
    const BYTE* image = Resource(module, MAKEINTRESOURCEW(id), RT_ICON, imageSize);
    if (!image) return nullptr;
    return CreateIconFromResourceEx(const_cast<BYTE*>(image), imageSize, TRUE, 0x00030000, size, size,
                                    LR_DEFAULTCOLOR);
}

}  // namespace kit
