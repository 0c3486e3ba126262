/*
 * Turns the raw parameters of a tray icon's callback message into an event, and a run of events
 * into actions. ReadTrayCallback keeps no state; TrayClicks does, so one object has to get the
 * icon's events in the order they arrive.
 */
#include "rules/TrayCallback.h"

namespace rules {

namespace {

TrayEventKind KindOf(unsigned message)
{
    switch (message) {
    case tray::kLeftDown: return TrayEventKind::LeftDown;
    case tray::kLeftUp: return TrayEventKind::LeftUp;
    case tray::kLeftDoubleClick:
    case tray::kRightDoubleClick:
    case tray::kMiddleDoubleClick: return TrayEventKind::DoubleClick;
    case tray::kRightUp: return TrayEventKind::RightUp;
    case tray::kSelect: return TrayEventKind::Select;
    case tray::kKeySelect: return TrayEventKind::KeySelect;
    case tray::kContextMenu: return TrayEventKind::ContextMenu;
    default: return TrayEventKind::Other;
    }
}

unsigned LowWord(std::uintmax_t v) { return static_cast<unsigned>(v & 0xFFFF); }
unsigned HighWord(std::uintmax_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
// The cast keeps points left of or above the primary screen negative: 0xFFF6 becomes -10, not
// 65526.
int Signed16(unsigned word) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(word)); }

}  // namespace

TrayEvent ReadTrayCallback(std::uintptr_t wParam, std::intptr_t lParam, bool version4)
{
    TrayEvent e;
    const auto l = static_cast<std::uintptr_t>(lParam);
    if (version4) {
        e.message = LowWord(l);
        e.icon = HighWord(l);
        e.hasPoint = true;
        e.x = Signed16(LowWord(wParam));
        e.y = Signed16(HighWord(wParam));
    } else {
        e.message = static_cast<std::uint32_t>(l);
        e.icon = static_cast<std::uint32_t>(wParam);
    }
    e.kind = KindOf(e.message);
    return e;
}

TrayAction TrayClicks::Next(TrayEventKind event)
{
    using Kind = TrayEventKind;
    // Returns before last_ changes, so a move between a release and its Select does not part the
    // two.
    if (event == Kind::Other) return TrayAction::None;  // moves and the like come between anything
    const Kind before = last_;
    last_ = event;
    switch (event) {
    case Kind::LeftDown:
        leftPressed_ = true;
        return TrayAction::None;
    case Kind::LeftUp: {
        // A click needs a press on the icon first.
        const bool pressed = leftPressed_;
        leftPressed_ = false;
        return pressed ? TrayAction::Click : TrayAction::None;
    }
    // leftPressed_ stays false here, so the release ending a double click is no second click:
    // down, up, double click, up give None, Click, DoubleClick, None.
    case Kind::DoubleClick:
        return TrayAction::DoubleClick;
    case Kind::Select:
        // Right after a left release this is its echo, even where that release gave None;
        // otherwise it counts as the click.
        return before == Kind::LeftUp ? TrayAction::None : TrayAction::Click;
    case Kind::KeySelect:
        // Windows may send it twice for one Enter: a second show changes nothing.
        return TrayAction::Click;
    case Kind::RightUp:
        return TrayAction::MenuAtMouse;
    case Kind::ContextMenu:
        // A right click thus opens one menu, from its release.
        return before == Kind::RightUp ? TrayAction::None : TrayAction::MenuAtAnchor;
    case Kind::Other:
        break;
    }
    return TrayAction::None;
}

}  // namespace rules
