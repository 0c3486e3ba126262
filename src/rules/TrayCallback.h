#pragma once
#include <cstdint>

namespace rules {

// The messages the shell reports about a tray icon, by their Windows numbers.
namespace tray {
inline constexpr unsigned kLeftDown = 0x0201;         // WM_LBUTTONDOWN
inline constexpr unsigned kLeftUp = 0x0202;           // WM_LBUTTONUP
inline constexpr unsigned kLeftDoubleClick = 0x0203;  // WM_LBUTTONDBLCLK
inline constexpr unsigned kRightUp = 0x0205;          // WM_RBUTTONUP
inline constexpr unsigned kRightDoubleClick = 0x0206; // WM_RBUTTONDBLCLK
inline constexpr unsigned kMiddleDoubleClick = 0x0209;// WM_MBUTTONDBLCLK
inline constexpr unsigned kContextMenu = 0x007B;      // WM_CONTEXTMENU
inline constexpr unsigned kSelect = 0x0400;           // NIN_SELECT
inline constexpr unsigned kKeySelect = 0x0401;        // NIN_KEYSELECT
}  // namespace tray

enum class TrayEventKind {
    Other,        // moves, presses of other buttons, balloons: nothing to do
    LeftDown,
    LeftUp,
    DoubleClick,  // with the left, right or middle button
    RightUp,
    Select,       // the icon chosen with the mouse
    KeySelect,    // the icon chosen with Enter or Space
    ContextMenu,  // the menu asked for: after a right click, or Shift+F10 or the menu key
};

struct TrayEvent {
    TrayEventKind kind = TrayEventKind::Other;
    unsigned message = 0;   // the shell's own number for the event
    unsigned icon = 0;      // the id the icon was added with
    bool hasPoint = false;  // only the current form carries a point
    int x = 0;              // screen point: where the mouse was, or the
    int y = 0;              // icon's anchor when a key was pressed
};

// Reads the callback message of a tray icon. In the oldest form lParam is the
// event and wParam the icon's id; once the icon asked for version 4, the event
// is in the low word of lParam, the icon's id in its high word, and wParam
// holds the point as two signed 16-bit halves (x low, y high).
TrayEvent ReadTrayCallback(std::uintptr_t wParam, std::intptr_t lParam, bool version4);

enum class TrayAction {
    None,
    Click,         // the icon's click: a left click, Enter or Space
    DoubleClick,
    MenuAtMouse,   // after a right click
    MenuAtAnchor,  // Shift+F10 or the menu key: at the event's point
};

// What the icon's events, in the order the shell sends them, ask the program
// to do. Version 4 follows a left release with NIN_SELECT and a right release
// with WM_CONTEXTMENU: those repeat the click, they are no second one.
class TrayClicks {
public:
    TrayAction Next(TrayEventKind event);

private:
    bool leftPressed_ = false;
    TrayEventKind last_ = TrayEventKind::Other;
};

}  // namespace rules
