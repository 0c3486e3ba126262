/*
 * Questions a window through its accessible object, as a screen reader would, and counts the name
 * and value changes it announces. Each question fetches a new object and hands it to a helper that
 * releases it; with no object the answer is an empty text or -1. The counts are shared by the
 * whole process and start at zero with each ScreenReader, so only one may live at a time. Events
 * arrive only while its thread handles messages, which reading a count does first.
 */
#include "ScreenReader.h"

#include <oleacc.h>

namespace drive {

namespace {

// Written out: mingw-w64's oleacc library has the IID as an import of the
// DLL, whose address is no IID.
constexpr IID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// One hook at a time in a test: what it heard, for the window it listens to.
HWND heardFor = nullptr;
int nameChanges = 0, valueChanges = 0;

void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    // The hook covers the whole process, so events of other windows, and of parts within this one,
    // are dropped here.
    if (hwnd != heardFor || object != OBJID_CLIENT || child != CHILDID_SELF) return;
    if (event == EVENT_OBJECT_NAMECHANGE) ++nameChanges;
    if (event == EVENT_OBJECT_VALUECHANGE) ++valueChanges;
}

VARIANT Self()
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// A fresh object for each question, as a screen reader gets one for each event.
IAccessible* ObjectOf(HWND window)
{
    void* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, kIidAccessible, &object))) return nullptr;
    return static_cast<IAccessible*>(object);
}

// The system's own object for the window, made without asking the window for one, to compare with
// what ObjectOf gets.
IAccessible* StandardObjectOf(HWND window)
{
    void* object = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, kIidAccessible, &object))) return nullptr;
    return static_cast<IAccessible*>(object);
}

std::wstring Text(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*ask)(VARIANT, BSTR*))
{
    std::wstring text;
    if (!object) return text;
    BSTR answer = nullptr;
    // A window without such a text may answer S_FALSE, which counts as success but leaves the
    // string null.
    if (SUCCEEDED((object->*ask)(Self(), &answer)) && answer) text = answer;
    SysFreeString(answer);
    object->Release();
    return text;
}

LONG RoleOf(IAccessible* object)
{
    LONG role = -1;
    if (!object) return role;
    VARIANT answer;
    VariantInit(&answer);
    // A role may also come as a string; that gives -1 here, and VariantClear frees it.
    if (SUCCEEDED(object->get_accRole(Self(), &answer)) && answer.vt == VT_I4) role = answer.lVal;
    VariantClear(&answer);
    object->Release();
    return role;
}

long ChildCountOf(IAccessible* object)
{
    long count = -1;
    if (!object) return count;
    if (FAILED(object->get_accChildCount(&count))) count = -1;
    object->Release();
    return count;
}

}  // namespace

ScreenReader::ScreenReader(HWND window) : window_(window)
{
    // S_FALSE, for COM already initialized on this thread, must also be balanced by
    // CoUninitialize, so SUCCEEDED is the right test.
    com_ = SUCCEEDED(CoInitialize(nullptr));
    heardFor = window;
    nameChanges = valueChanges = 0;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The range also takes in the description change lying between the two events; Heard counts
    // neither that nor anything else.
    hook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, Heard, process, 0,
                            WINEVENT_OUTOFCONTEXT);
}

ScreenReader::~ScreenReader()
{
    if (hook_) UnhookWinEvent(hook_);
    heardFor = nullptr;
    if (com_) CoUninitialize();
}

bool ScreenReader::Reaches()
{
    IAccessible* object = ObjectOf(window_);
    if (object) object->Release();
    return object != nullptr;
}

std::wstring ScreenReader::Name() { return Text(ObjectOf(window_), &IAccessible::get_accName); }
std::wstring ScreenReader::Value() { return Text(ObjectOf(window_), &IAccessible::get_accValue); }
LONG ScreenReader::Role() { return RoleOf(ObjectOf(window_)); }
long ScreenReader::ChildCount() { return ChildCountOf(ObjectOf(window_)); }
LONG ScreenReader::StandardRole() { return RoleOf(StandardObjectOf(window_)); }
long ScreenReader::StandardChildCount() { return ChildCountOf(StandardObjectOf(window_)); }

int ScreenReader::NameChanges()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return nameChanges;
}

int ScreenReader::ValueChanges()
{
    // Called for its message loop alone, so that waiting events are counted first.
    NameChanges();
    return valueChanges;
}

}  // namespace drive
