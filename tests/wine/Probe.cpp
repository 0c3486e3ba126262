// Loaded into the program by a test: reads what only the program's own
// process can (see Probe.h).
#include "Probe.h"

#include <aclapi.h>
#include <commctrl.h>

#include <cstring>

namespace {

HANDLE Ask(HWND hwnd, UINT message, WPARAM wParam)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(hwnd, message, wParam, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    return reinterpret_cast<HANDLE>(answer);
}

int IconEdge(HANDLE icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(static_cast<HICON>(icon), &info)) return 0;
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

// The calendar's procedure is called as SendMessageW would, but past the
// thread's message hooks (this probe's among them): Wine asks its server
// about the hooks on every message sent, and a reading asks thousands of
// points, which made the screen tests five times slower.
MCHITTESTINFO HitTest(HWND calendar, int x, int y)
{
    MCHITTESTINFO hit{};
    hit.cbSize = sizeof hit;
    hit.pt = {x, y};
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(calendar, GWLP_WNDPROC));
    CallWindowProcW(procedure, calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit;
}

// Every other point of the calendar is asked what it is, but for the rest of
// a date cell once it is met. The first date cell of each row names the row
// of the week-number cell left of it (past the blank days of another month);
// a week-number cell above or below the rows found with dates is a row
// without dates (its day is left empty).
void ReadCalendar(HWND calendar, ProbeCalendar& c)
{
    RECT client{};
    GetClientRect(calendar, &client);
    c.size = {client.right, client.bottom};
    ClientToScreen(calendar, &c.origin);
    c.months = static_cast<int>(SendMessageW(calendar, MCM_GETCALENDARCOUNT, 0, 0));
    SYSTEMTIME range[2]{};
    SendMessageW(calendar, MCM_GETMONTHRANGE, GMR_VISIBLE, reinterpret_cast<LPARAM>(range));
    c.firstMonth = range[0];
    bool previous = false;
    c.cells = 0;
    static RECT date[kProbeMonths * 6 * 7];
    int dates = 0;
    const auto add = [&](const RECT& cell, const SYSTEMTIME& day, const RECT& dayCell) {
        for (int i = 0; i < c.cells; ++i)
            if (EqualRect(&c.cell[i].rect, &cell)) return;
        if (c.cells < kProbeMonths * 6) c.cell[c.cells++] = {cell, day, dayCell};
    };
    // A week number's kind holds every bit of a date's.
    const auto isDate = [](const MCHITTESTINFO& hit) {
        return (hit.uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && hit.uHit != MCHT_CALENDARWEEKNUM;
    };
    for (int y = 0, rowEnd = 0; y < c.size.cy; y = rowEnd > y + 2 ? rowEnd : y + 2) {
        rowEnd = 0;  // where the row of dates met on this line ends: the lines down to it meet the same cells
        for (int x = 0; x < c.size.cx; x += 2) {
            const MCHITTESTINFO hit = HitTest(calendar, x, y);
            if (hit.uHit == MCHT_TITLEBTNPREV && !previous) previous = true, c.previous = {x + 3, y + 3};
            if (hit.uHit == MCHT_TITLEBTNNEXT) c.next = {x - 3, y - 3};
            if (!isDate(hit) || hit.rc.right <= x) continue;
            x = hit.rc.right - 2;
            if (rowEnd == 0 || hit.rc.bottom < rowEnd) rowEnd = hit.rc.bottom;
            bool seen = false;  // each date cell once
            for (int i = 0; i < dates && !seen; ++i) seen = EqualRect(&date[i], &hit.rc);
            if (seen || dates == kProbeMonths * 6 * 7) continue;
            date[dates++] = hit.rc;
            const int middle = (hit.rc.top + hit.rc.bottom) / 2;
            // Only the first date of a row looks for its week-number cell:
            // those right of it name the same one.
            if (hit.rc.left > 0 && isDate(HitTest(calendar, hit.rc.left - 1, middle))) continue;
            const auto weekAt = [&](int at) { return at >= 0 && HitTest(calendar, at, middle).uHit == MCHT_CALENDARWEEKNUM; };
            int right = hit.rc.left - 1;
            while (right >= 0 && right > hit.rc.left - 7 * (hit.rc.right - hit.rc.left) && !weekAt(right)) --right;
            if (!weekAt(right)) continue;
            int left = right;
            while (weekAt(left - 1)) --left;
            add({left, hit.rc.top, right + 1, hit.rc.bottom}, hit.st, hit.rc);
        }
    }
    for (int i = 0; i < c.cells; ++i)
        for (int k = -1; k <= 1; k += 2) {
            const RECT r = c.cell[i].rect;
            const int height = r.bottom - r.top;
            const RECT next{r.left, r.top + k * height, r.right, r.bottom + k * height};
            bool dated = false;  // a row of dates found already
            for (int j = 0; j < c.cells && !dated; ++j)
                dated = c.cell[j].rect.left == r.left && c.cell[j].rect.top < next.bottom && next.top < c.cell[j].rect.bottom;
            if (!dated && next.top >= 0 && next.bottom <= c.size.cy &&
                HitTest(calendar, r.left, (next.top + next.bottom) / 2).uHit == MCHT_CALENDARWEEKNUM)
                add(next, SYSTEMTIME{}, RECT{});
        }
}

void ReadFigures(ProbeFigures& f)
{
    const HWND calendar = FindWindowExW(f.form, nullptr, MONTHCAL_CLASSW, nullptr);
    LOGFONTW font{};
    if (const HANDLE h = Ask(calendar, WM_GETFONT, 0); h && GetObjectW(h, sizeof font, &font))
        f.calendarFont = font.lfHeight;
    f.smallIcon = IconEdge(Ask(f.form, WM_GETICON, ICON_SMALL));
    f.bigIcon = IconEdge(Ask(f.form, WM_GETICON, ICON_BIG));
    f.trayIcon = IconEdge(Ask(f.tray, WM_GETICON, ICON_SMALL));
    ReadCalendar(calendar, f.calendar);
    f.read = true;
}

// Counts one refusal in the test's shared record.
void Count(LONG Refusals::*field)
{
    if (const HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kRefusalSection)) {
        if (void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Refusals))) {
            InterlockedIncrement(&(static_cast<Refusals*>(view)->*field));
            UnmapViewOfFile(view);
        }
        CloseHandle(section);
    }
}

BOOL WINAPI RefusedFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size)
{
    if (kind != FileBasicInfo) return SetFileInformationByHandle(file, kind, info, size);
    Count(&Refusals::attributes);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL WINAPI RefusedAttributes(LPCWSTR, DWORD)
{
    Count(&Refusals::attributes);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

DWORD WINAPI RefusedAccessList(HANDLE, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID, PSID, PACL, PACL)
{
    Count(&Refusals::accessLists);
    return ERROR_ACCESS_DENIED;
}

struct Stub {
    const char* name;
    void* stub;
};

// Points the program's imports of the functions named at the stubs.
template <std::size_t N>
LONG StubImports(const Stub (&stubs)[N])
{
    auto* const base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    LONG stubbed = 0;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); dir.Size && d->Name;
         ++d) {
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; d->OriginalFirstThunk && names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const char* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
            for (const auto& s : stubs) {
                if (std::strcmp(name, s.name) != 0) continue;
                DWORD was = 0;
                if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) continue;
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(s.stub);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
                ++stubbed;
            }
        }
    }
    return stubbed;
}

// The program goes on calling into this DLL after the hook is gone.
bool StayLoaded()
{
    HMODULE self = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              reinterpret_cast<LPCWSTR>(&StayLoaded), &self);
}

void RefuseAttributes()
{
    if (!StayLoaded()) return;
    const Stub stubs[] = {{"SetFileInformationByHandle", reinterpret_cast<void*>(&RefusedFileInformation)},
                          {"SetFileAttributesW", reinterpret_cast<void*>(&RefusedAttributes)},
                          {"SetSecurityInfo", reinterpret_cast<void*>(&RefusedAccessList)}};
    const LONG stubbed = StubImports(stubs);
    if (const HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kRefusalSection)) {
        if (void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Refusals))) {
            static_cast<Refusals*>(view)->stubbed = stubbed;
            UnmapViewOfFile(view);
        }
        CloseHandle(section);
    }
}

// ---- watching the calendar

CalendarWatch* watch = nullptr;  // the test's record, mapped for good
WNDPROC watched = nullptr;       // the calendar's procedure under the probe's

int WINAPI CountedDrawText(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    InterlockedIncrement(&watch->numbersDrawn);
    return DrawTextW(dc, text, length, rect, format);
}

LRESULT CALLBACK Watching(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MCM_HITTEST: InterlockedIncrement(&watch->hitTests); break;
    case MCM_GETCALENDARGRIDINFO: InterlockedIncrement(&watch->gridQuestions); break;
    case WM_SYSCOLORCHANGE: InterlockedIncrement(&watch->colourChanges); break;
    case WM_PAINT: InterlockedIncrement(&watch->paints); break;
    case MCM_GETCURRENTVIEW:
        if (watch->view >= 0) return watch->view;
        break;
    }
    return CallWindowProcW(watched, hwnd, message, wParam, lParam);
}

void Watch(HWND form)
{
    if (watch || !StayLoaded()) return;
    const HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kWatchSection);
    watch = section ? static_cast<CalendarWatch*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    if (!watch) return;
    const Stub stubs[] = {{"DrawTextW", reinterpret_cast<void*>(&CountedDrawText)}};
    const HWND calendar = FindWindowExW(form, nullptr, MONTHCAL_CLASSW, nullptr);
    if (!calendar || StubImports(stubs) != 1) return;
    watched = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(calendar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Watching)));
    watch->watching = watched != nullptr;
}

}  // namespace

// A hook on the window's thread rather than a thread of our own in the
// program: Wine cannot start a thread in another process that qemu runs.
extern "C" LRESULT CALLBACK ProbeHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Every message the thread sends passes here, the probe's own questions to
    // the calendar too: the names are looked up once (each look-up asks the server).
    static const UINT probe = RegisterWindowMessageW(kProbeMessage);
    static const UINT refuse = RegisterWindowMessageW(kRefuseMessage);
    static const UINT watchCalendar = RegisterWindowMessageW(kWatchMessage);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == probe) {
        if (const HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kProbeSection)) {
            if (void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeFigures))) {
                ReadFigures(*static_cast<ProbeFigures*>(view));
                UnmapViewOfFile(view);
            }
            CloseHandle(section);
        }
    }
    if (code == HC_ACTION && call->message == refuse) RefuseAttributes();
    if (code == HC_ACTION && call->message == watchCalendar) Watch(call->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
