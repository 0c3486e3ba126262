#pragma once
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kit/sys/Handle.h"
#include "kit/sys/Memory.h"
#include "kit/sys/Status.h"

namespace kit {

class Form;
class PopupMenu;

// One entry of a popup menu; the caption "-" makes a separator.
class MenuItem {
public:
    bool Checked() const noexcept { return checked_; }
    void SetChecked(bool checked) noexcept;

    // Choosing an AutoCheck item flips its check mark before OnClick runs.
    // A handler that failed is reported.
    bool AutoCheck = false;
    std::function<Status()> OnClick;

    void Click();

private:
    friend class PopupMenu;
    MenuItem(HMENU menu, UINT id, bool autoCheck) : AutoCheck(autoCheck), menu_(menu), id_(id) {}
    HMENU menu_;
    UINT id_;
    bool checked_ = false;
};

struct MenuItemDesign {
    const wchar_t* caption;
    bool autoCheck = false;
};

class PopupMenu {
public:
    // Built with its owner, which hears should the menu not come into being.
    PopupMenu(Form& owner, std::initializer_list<MenuItemDesign> items);

    // Items in design order, separators included; they live as long as the
    // menu. An index past them is a fault of ours (as at() would report it,
    // without the library's message text in the exe).
    MenuItem& Item(std::size_t index)
    {
        if (index >= items_.size()) UnexpectedError();
        return *items_[index];
    }

    // Opens the menu at a screen point, for the mouse and the keyboard alike,
    // and runs the chosen item's handler. The owner becomes the foreground
    // window. False when the menu closed without a choice.
    bool Popup(POINT at, HWND owner);

private:
    UniqueHmenu menu_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace kit
