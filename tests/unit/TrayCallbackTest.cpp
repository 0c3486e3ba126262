/*
 * Checks the two steps from a shell notification to what the program does. ReadTrayCallback
 * decodes the two raw parameters of one call into an event; TrayClicks takes the kinds of events
 * one at a time and answers with an action or None, depending on what came before. The second test
 * feeds kinds directly, so a failure there does not come from the decoding.
 */
#include "rules/TrayCallback.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rules::TrayEventKind;
using K = TrayEventKind;

// The shell packs two 16-bit halves into one parameter: low, then high.
constexpr std::uintptr_t Pack(int low, int high)
{
    // The cuts to 16 bits keep a negative coordinate in its own half: Pack(-300, -20) is
    // 0xFFECFED4. Without the cut of the low half, its sign bits would fill the high half too.
    return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(high)) << 16) | static_cast<std::uint16_t>(low);
}

TEST(TrayCallback, ReadsEachEventInEitherForm)
{
    const struct {
        const char* name;
        bool version4;
        std::uintptr_t wParam;
        // Pack's result is unsigned, and braces may put it into this signed field only as a
        // constant that fits, so Pack has to stay constexpr.
        std::intptr_t lParam;
        TrayEventKind kind;
        // In version 4 these are the low and the high half of lParam: 0x00010202 gives message
        // 0x0202 and icon 1. The oldest form takes each from a whole parameter, so a version 4
        // call read that way shows message 0x1007B and icon 0x60005.
        unsigned message, icon;
        bool hasPoint;
        int x, y;
    } cases[] = {
        // The oldest form: lParam is the mouse message, wParam the icon's id.
        {"left press", false, 1, 0x0201, K::LeftDown, 0x0201, 1, false, 0, 0},
        {"left release", false, 1, 0x0202, K::LeftUp, 0x0202, 1, false, 0, 0},
        {"left double click", false, 1, 0x0203, K::DoubleClick, 0x0203, 1, false, 0, 0},
        {"right double click", false, 1, 0x0206, K::DoubleClick, 0x0206, 1, false, 0, 0},
        {"middle double click", false, 1, 0x0209, K::DoubleClick, 0x0209, 1, false, 0, 0},
        {"right release", false, 1, 0x0205, K::RightUp, 0x0205, 1, false, 0, 0},
        {"right press", false, 1, 0x0204, K::Other, 0x0204, 1, false, 0, 0},
        {"mouse move", false, 1, 0x0200, K::Other, 0x0200, 1, false, 0, 0},
        {"another icon", false, 7, 0x0202, K::LeftUp, 0x0202, 7, false, 0, 0},
        // Version 4: event and icon in lParam, the point in wParam.
        {"v4 left press", true, Pack(1012, 758), Pack(0x0201, 1), K::LeftDown, 0x0201, 1, true, 1012, 758},
        {"v4 left release", true, Pack(1012, 758), Pack(0x0202, 1), K::LeftUp, 0x0202, 1, true, 1012, 758},
        {"v4 left click chosen", true, Pack(1012, 758), Pack(0x0400, 1), K::Select, 0x0400, 1, true, 1012, 758},
        {"v4 right release", true, Pack(5, 6), Pack(0x0205, 1), K::RightUp, 0x0205, 1, true, 5, 6},
        {"v4 left double click", true, Pack(5, 6), Pack(0x0203, 1), K::DoubleClick, 0x0203, 1, true, 5, 6},
        {"v4 Enter or Space", true, Pack(1000, 750), Pack(0x0401, 1), K::KeySelect, 0x0401, 1, true, 1000, 750},
        {"v4 menu key at the anchor", true, Pack(1000, 750), Pack(0x007B, 1), K::ContextMenu, 0x007B, 1, true, 1000,
         750},
        {"v4 anchor on a monitor left of and above the first", true, Pack(-300, -20), Pack(0x007B, 1),
         K::ContextMenu, 0x007B, 1, true, -300, -20},
        {"v4 balloon clicked", true, Pack(0, 0), Pack(0x0405, 1), K::Other, 0x0405, 1, true, 0, 0},
        {"v4 another icon", true, Pack(5, 6), Pack(0x0401, 7), K::KeySelect, 0x0401, 7, true, 5, 6},
        // Read in the wrong form, the icon's id does not match: nothing is mistaken for ours.
        {"oldest form read as v4", true, 1, 0x0205, K::RightUp, 0x0205, 0, true, 1, 0},
        {"v4 form read as the oldest", false, Pack(5, 6), Pack(0x007B, 1), K::Other, 0x1007B, static_cast<unsigned>(Pack(5, 6)),
         false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rules::TrayEvent e = rules::ReadTrayCallback(c.wParam, c.lParam, c.version4);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.icon, c.icon);
        EXPECT_EQ(e.hasPoint, c.hasPoint);
        // Without a point the coordinates are not compared, so the zeros in those rows promise
        // nothing about x and y.
        if (c.hasPoint) {
            EXPECT_EQ(e.x, c.x);
            EXPECT_EQ(e.y, c.y);
        }
    }
}

}  // namespace

namespace {

using rules::TrayAction;
using A = TrayAction;

// The action comes with the first event that settles it, and the shell's repeat of the same click
// adds nothing. A left release counts only after a press, so the one that ends a double click
// gives no second Click. A ContextMenu after a right release is its repeat, even with a move in
// between; without one it comes from the keyboard and asks for the menu at the anchor.
TEST(TrayClicks, EachClickOrKeyAsksForItsActionOnce)
{
    const struct {
        const char* name;
        std::vector<TrayEventKind> events;  // as the shell sends them
        std::vector<TrayAction> actions;    // what the program is to do, in order
    } cases[] = {
        // The oldest form: the mouse's messages only.
        {"left click", {K::LeftDown, K::LeftUp}, {A::Click}},
        {"left double click", {K::LeftDown, K::LeftUp, K::DoubleClick, K::LeftUp}, {A::Click, A::DoubleClick}},
        {"right or middle double click", {K::DoubleClick}, {A::DoubleClick}},
        {"right click", {K::Other, K::RightUp}, {A::MenuAtMouse}},
        {"a release without a press", {K::LeftUp}, {}},
        {"moves between press and release", {K::LeftDown, K::Other, K::Other, K::LeftUp}, {A::Click}},
        // Version 4 repeats a left click as NIN_SELECT and a right click as WM_CONTEXTMENU.
        {"v4 left click", {K::LeftDown, K::LeftUp, K::Select}, {A::Click}},
        {"v4 left double click",
         {K::LeftDown, K::LeftUp, K::Select, K::DoubleClick, K::LeftUp, K::Select},
         {A::Click, A::DoubleClick}},
        {"v4 right click", {K::Other, K::RightUp, K::ContextMenu}, {A::MenuAtMouse}},
        {"v4 two right clicks", {K::RightUp, K::ContextMenu, K::RightUp, K::ContextMenu},
         {A::MenuAtMouse, A::MenuAtMouse}},
        {"v4 a move between release and repeat", {K::RightUp, K::Other, K::ContextMenu}, {A::MenuAtMouse}},
        {"v4 left then right click", {K::LeftDown, K::LeftUp, K::Select, K::RightUp, K::ContextMenu},
         {A::Click, A::MenuAtMouse}},
        // The keyboard.
        {"Enter or Space", {K::KeySelect}, {A::Click}},
        {"Enter reported twice", {K::KeySelect, K::KeySelect}, {A::Click, A::Click}},
        {"Shift+F10 or the menu key", {K::ContextMenu}, {A::MenuAtAnchor}},
        {"the menu key after a left click", {K::LeftDown, K::LeftUp, K::Select, K::ContextMenu},
         {A::Click, A::MenuAtAnchor}},
        {"the menu key twice", {K::ContextMenu, K::ContextMenu}, {A::MenuAtAnchor, A::MenuAtAnchor}},
        {"Enter after a right click", {K::RightUp, K::ContextMenu, K::KeySelect}, {A::MenuAtMouse, A::Click}},
        {"a shell that reports a selection only", {K::Select}, {A::Click}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new object, as earlier events are remembered: the row "right click"
        // ends on a release whose repeat never comes, and that must not affect the next row.
        rules::TrayClicks clicks;
        std::vector<TrayAction> actions;
        // None is left out and the rest kept in order, so an action given twice or out of order
        // fails the comparison.
        for (const TrayEventKind e : c.events)
            if (const TrayAction a = clicks.Next(e); a != A::None) actions.push_back(a);
        EXPECT_EQ(actions, c.actions);
    }
}

}  // namespace
