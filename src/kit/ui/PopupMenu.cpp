#include "kit/ui/PopupMenu.h"

#include "kit/ui/Application.h"
#include "kit/ui/Form.h"

namespace kit {

void MenuItem::SetChecked(bool checked) noexcept
{
    checked_ = checked;
    CheckMenuItem(menu_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void MenuItem::Click()
{
    if (AutoCheck) SetChecked(!checked_);
    if (OnClick) App.Report(OnClick());
}

PopupMenu::PopupMenu(Form& owner, std::initializer_list<MenuItemDesign> items) : menu_(CreatePopupMenu())
{
    // Without a menu its items are made all the same: the owner reports the
    // failure and is never used.
    if (!menu_) owner.NoteBuilt(Status::Failed(L"Menü kann nicht erzeugt werden"));
    UINT id = 1;  // 0 is what TrackPopupMenu returns for "nothing chosen"
    for (const MenuItemDesign& d : items) {
        const bool separator = std::wstring_view(d.caption) == L"-";
        AppendMenuW(menu_.get(), separator ? MF_SEPARATOR : MF_STRING, id, separator ? nullptr : d.caption);
        items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(menu_.get(), id, d.autoCheck)));
        ++id;
    }
}

bool PopupMenu::Popup(POINT at, HWND owner)
{
    // Foreground first: the menu then takes the keys, and closes when the
    // user clicks elsewhere.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         at.x, at.y, 0, owner, nullptr));
    // Lets the menu close properly the next time it is opened.
    PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen < 1 || chosen > items_.size()) return false;
    items_[chosen - 1]->Click();
    return true;
}

}  // namespace kit
