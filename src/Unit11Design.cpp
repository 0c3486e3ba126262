// Form11 as designed: the window, its components, and which handler each
// event runs. Kept apart from the handlers so that it reads as data.
#include "Unit11.h"

namespace {

const kit::FormDesign kForm11{
    .className = L"TForm11",
    .caption = L"Kalender",
    .clientWidth = 392,
    .clientHeight = 162,
    .fontName = L"Tahoma",
    .fontHeight = -11,
    .keyPreview = true,
    .windowState = kit::WindowState::Minimized,
};

}  // namespace

// Members are initialized in the order Unit11.h declares them, so PopupMenu1 must stay declared
// before the item references and TrayIcon1, which use it. The references bind by position:
// inserting or moving a menu entry means renumbering the Item calls, or a handler lands on the
// wrong entry.
TForm11::TForm11()
    : kit::Form(kForm11),
      MonthCalendar1(*this, /*weekNumbers=*/true),
      PopupMenu1(*this, {
          {L"Öffnen"},                                    // ffnen1
          {L"-"},                                         // N2
          {L"Mit Windows starten", /*autoCheck=*/true},   // MitWindowsstarten1
          {L"-"},                                         // N1
          {L"Beenden"},                                   // Beenden1
      }),
      ffnen1(PopupMenu1.Item(0)),
      N2(PopupMenu1.Item(1)),
      MitWindowsstarten1(PopupMenu1.Item(2)),
      N1(PopupMenu1.Item(3)),
      Beenden1(PopupMenu1.Item(4)),
      TrayIcon1(*this, &PopupMenu1, /*visible=*/true)
{
    OnCreate = [this] { FormCreate(); };
    // CanClose is passed on by reference, so the false that FormCloseQuery sets reaches the
    // caller.
    OnCloseQuery = [this](bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](kit::CloseAction& Action) { return FormClose(Action); };
    OnHide = [this] { return FormHide(); };
    // Escape calls Close, which FormCloseQuery turns into a move to the tray while cl is false.
    OnKeyUp = [this](WORD& Key, kit::ShiftState Shift) { FormKeyUp(Key, Shift); };
    OnRestore = [this] { FollowToday(); };
    OnClockChange = [this] { FollowToday(); };

    TrayIcon1.OnClick = [this] { TrayIcon1DblClick(); };
    TrayIcon1.OnDblClick = [this] { TrayIcon1DblClick(); };

    // The shared handler returns nothing, so the lambda supplies the status itself.
    ffnen1.OnClick = [this] {
        TrayIcon1DblClick();
        return kit::Status();
    };
    MitWindowsstarten1.OnClick = [this] { return MitWindowsstarten1Click(); };
    // Beenden1Click sets cl before closing, which lets FormCloseQuery pass.
    Beenden1.OnClick = [this] {
        Beenden1Click();
        return kit::Status();
    };
}
