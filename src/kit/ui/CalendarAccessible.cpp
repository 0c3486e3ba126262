#include "kit/ui/CalendarAccessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "kit/sys/SystemLibrary.h"
#include "kit/ui/WeekNumbers.h"
#include "rules/DayName.h"

namespace kit {

namespace {

// Written out: mingw-w64's oleacc import library holds IID_IAccessible as
// an import of the DLL, not as data, and the exe imports no oleacc anyway.
constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The functions of oleacc, COM and its strings that the answer needs.
struct Oleacc {
    decltype(LresultFromObject)* lresultFromObject;
    decltype(ObjectFromLresult)* objectFromLresult;
    decltype(CreateStdAccessibleObject)* createStdAccessibleObject;
    decltype(SysAllocString)* sysAllocString;
};

template <class F>
F* Find(HMODULE module, const char* name) noexcept
{
    return module ? reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Bound once, on the window's thread, which then stays in COM's
// single-threaded apartment: the objects handed out live as long as their
// clients hold them. nullptr when any part is missing.
const Oleacc* Bound() noexcept
{
    static Oleacc oleacc{};
    static int state = 0;  // 0 not tried, 1 ready, -1 not to be had
    if (state == 0) {
        const HMODULE acc = LoadSystemLibrary(L"oleacc.dll");
        const HMODULE ole = LoadSystemLibrary(L"ole32.dll");
        oleacc = {Find<decltype(LresultFromObject)>(acc, "LresultFromObject"),
                  Find<decltype(ObjectFromLresult)>(acc, "ObjectFromLresult"),
                  Find<decltype(CreateStdAccessibleObject)>(acc, "CreateStdAccessibleObject"),
                  Find<decltype(SysAllocString)>(LoadSystemLibrary(L"oleaut32.dll"), "SysAllocString")};
        // The single-threaded apartment; a thread in another already will do too.
        const auto start = Find<decltype(CoInitialize)>(ole, "CoInitialize");
        const HRESULT com = start ? start(nullptr) : E_FAIL;
        state = oleacc.lresultFromObject && oleacc.objectFromLresult && oleacc.createStdAccessibleObject &&
                        oleacc.sysAllocString && (SUCCEEDED(com) || com == RPC_E_CHANGED_MODE)
                    ? 1
                    : -1;
    }
    return state == 1 ? &oleacc : nullptr;
}

// The control's object with the day as its name and value.
class DayAccessible final : public IAccessible {
public:
    DayAccessible(HWND calendar, IAccessible* control, const Oleacc& oleacc) noexcept
        : calendar_(calendar), control_(control), oleacc_(oleacc)
    {
    }
    DayAccessible(const DayAccessible&) = delete;
    DayAccessible& operator=(const DayAccessible&) = delete;

    // IUnknown. The control's other interfaces (the list of its children,
    // its window) are its own object's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == kIidUnknown || iid == kIidDispatch || iid == kIidAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return control_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // The name and the value of the calendar itself: the chosen day.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        return Day(child, name) ? S_OK : control_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return Day(child, value) ? S_OK : control_->get_accValue(child, value);
    }

    // Everything else as the control answers it.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return control_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        return control_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return control_->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override
    {
        return control_->Invoke(id, iid, lcid, flags, params, result, exception, argument);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return control_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return control_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return control_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return control_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return control_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return control_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override
    {
        return control_->get_accHelp(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return control_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override
    {
        return control_->get_accKeyboardShortcut(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return control_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return control_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override
    {
        return control_->get_accDefaultAction(child, text);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override { return control_->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return control_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return control_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override
    {
        return control_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return control_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return control_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return control_->put_accValue(child, value);
    }

private:
    ~DayAccessible() { control_->Release(); }

    // The chosen day with its week, for the calendar itself (not one of its
    // children) while the window lives;
    // false otherwise.
    bool Day(const VARIANT& child, BSTR* text) const noexcept
    {
        if (!text || child.vt != VT_I4 || child.lVal != CHILDID_SELF) return false;
        SYSTEMTIME day{};  // no answer from a window that has gone
        if (!SendMessageW(calendar_, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&day))) return false;
        const int days = rules::DaysFromCivil({day.wYear, day.wMonth, day.wDay});
        day.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
        wchar_t date[128];
        const int n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, date, 128);
        const std::wstring name = rules::DayName({date, n > 0 ? static_cast<size_t>(n - 1) : 0}, days,
                                                 ShownWeekRule(calendar_));
        *text = oleacc_.sysAllocString(name.c_str());
        return *text != nullptr;
    }

    LONG references_ = 1;
    HWND calendar_;
    IAccessible* control_;  // owned: one reference
    const Oleacc& oleacc_;
};

}  // namespace

LRESULT AnswerAccessibility(HWND calendar, WPARAM wParam, LRESULT controlAnswer) noexcept
{
    const Oleacc* oleacc = Bound();
    if (!oleacc) return controlAnswer;
    void* control = nullptr;
    const HRESULT found =
        controlAnswer > 0 ? oleacc->objectFromLresult(controlAnswer, kIidAccessible, wParam, &control)
                          : oleacc->createStdAccessibleObject(calendar, OBJID_CLIENT, kIidAccessible, &control);
    if (FAILED(found) || !control) return 0;  // the system's standard object then, as for any window
    DayAccessible* const answer = new DayAccessible(calendar, static_cast<IAccessible*>(control), *oleacc);
    const LRESULT result = oleacc->lresultFromObject(kIidAccessible, wParam, answer);
    answer->Release();
    return result > 0 ? result : 0;
}

void TellDayChanged(HWND calendar) noexcept
{
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, calendar, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, calendar, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace kit
