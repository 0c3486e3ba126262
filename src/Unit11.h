#pragma once
#include <windows.h>

#include <string>

#include "kit/ui/Form.h"
#include "kit/ui/MonthCalendar.h"
#include "kit/ui/PopupMenu.h"
#include "kit/ui/TrayIcon.h"
#include "rules/DayChange.h"

// The calendar window. Closing it puts it into the tray; only "Beenden" ends
// the program.
class TForm11 : public kit::Form {
public:
    TForm11();  // builds the window from its design (Unit11Design.cpp)

    kit::MonthCalendar MonthCalendar1;
    kit::PopupMenu PopupMenu1;
    kit::MenuItem& ffnen1;
    kit::MenuItem& N2;
    kit::MenuItem& MitWindowsstarten1;
    kit::MenuItem& N1;
    kit::MenuItem& Beenden1;
    kit::TrayIcon TrayIcon1;

    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    kit::Status FormClose(kit::CloseAction& Action);
    kit::Status FormHide();
    void FormKeyUp(WORD& Key, kit::ShiftState Shift);
    void FollowToday();
    void TrayIcon1DblClick();
    kit::Status MitWindowsstarten1Click();
    void Beenden1Click();

private:
    bool cl = false;  // set by "Beenden": the next close request really closes
    rules::CivilDate daySet;  // the day the program last selected in the calendar

    void Select(const SYSTEMTIME& day);

    void PutIntoTray();
    kit::Status SaveWindowSettings();
    kit::Status SetAutostart(const std::wstring& Path, const std::wstring& Name, bool Enable);
};

extern TForm11* Form11;
