#include "Unit11.h"

#include "kit/file/IniFile.h"
#include "kit/sys/ExePath.h"
#include "kit/sys/Registry.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "rules/CommandLine.h"
#include "rules/Placement.h"
#include "rules/SettingsPath.h"

TForm11* Form11 = nullptr;

namespace {

// Empty when the system cannot tell where the exe is.
std::wstring SettingsFile()
{
    const std::wstring exe = kit::ExePath();
    return exe.empty() ? exe : rules::SettingsFilePath(exe);
}

rules::CivilDate DayOf(const SYSTEMTIME& date)
{
    return {date.wYear, date.wMonth, date.wDay};
}

}  // namespace

void TForm11::FormCreate()
{
    Select(kit::MonthCalendar::Today());
    if (rules::StartsIntoTray(GetCommandLineW())) {
        // Started by Windows at log-on: straight into the tray, no window.
        kit::App.ShowMainForm = false;
        PutIntoTray();
    }

    // The window is still hidden: it simply takes its place and size, in one
    // move rather than four (each would lay the calendar out anew).
    // The defaults are design measures: at another DPI they are scaled.
    const rules::Rect defaults = rules::FirstStartBounds(kit::Screen::Width(), kit::Screen::Height(), Dpi());
    const kit::IniFile ini(SettingsFile());  // without a path: the defaults
    const int left = ini.ReadInteger(L"Window", L"Left", defaults.left);
    const int top = ini.ReadInteger(L"Window", L"Top", defaults.top);
    const int width = ini.ReadInteger(L"Window", L"Width", defaults.Width());
    const int height = ini.ReadInteger(L"Window", L"Height", defaults.Height());
    SetBounds({left, top, left + width, top + height});
    // Only a click runs the item's handler: start-up leaves the registry alone.
    MitWindowsstarten1.SetChecked(ini.ReadBool(L"Start", L"Windowstart", false));
}

void TForm11::FormCloseQuery(bool& CanClose)
{
    if (cl) return;
    CanClose = false;
    PutIntoTray();
}

kit::Status TForm11::FormClose(kit::CloseAction&)
{
    // "Beenden" must end the program even where the settings cannot be
    // written: the error is shown, and the close goes on.
    kit::App.Report(SaveWindowSettings());
    return {};
}

kit::Status TForm11::FormHide()
{
    return SaveWindowSettings();
}

void TForm11::FormKeyUp(WORD& Key, kit::ShiftState)
{
    if (Key == VK_ESCAPE) Close();
}

void TForm11::FollowToday()
{
    // A program that runs for weeks must not come back on yesterday. Today is
    // the system clock's, not the control's (Wine's re-reads it only every
    // two minutes).
    const SYSTEMTIME today = kit::MonthCalendar::Today();
    if (rules::DayToSelect(daySet, DayOf(today), DayOf(MonthCalendar1.Date()))) Select(today);
}

void TForm11::TrayIcon1DblClick()
{
    FollowToday();  // before it is seen
    Show();
    SetWindowState(kit::WindowState::Normal);
    kit::App.BringToFront();
}

kit::Status TForm11::MitWindowsstarten1Click()
{
    // The check mark has flipped already: it is the state the user chose.
    // A failed registry write keeps the old check mark in the settings file.
    if (kit::Status s = SetAutostart(kit::ExePath(), L"Ombrilune", MitWindowsstarten1.Checked()); !s) return s;
    return SaveWindowSettings();
}

void TForm11::Beenden1Click()
{
    cl = true;
    Close();
}

void TForm11::Select(const SYSTEMTIME& day)
{
    // The control moves its view to the selected day.
    MonthCalendar1.SetDate(day);
    daySet = DayOf(day);
}

void TForm11::PutIntoTray()
{
    Hide();
    SetWindowState(kit::WindowState::Minimized);
    TrayIcon1.SetVisible(true);
    TrayIcon1.ShowBalloonHint();
}

kit::Status TForm11::SetAutostart(const std::wstring& Path, const std::wstring& Name, bool Enable)
{
    if (Path.empty()) return kit::Status::Failed(kit::ExePathUnknown);
    kit::Registry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // Windows' own list: we never create it, and where it is missing we stay out.
    if (!reg.OpenKey(L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", false)) return {};
    if (Enable) return reg.WriteString(Name, rules::TrayStartCommand(Path));  // "path" a: started into the tray
    reg.DeleteValue(Name);  // no value there is fine too
    return {};
}

kit::Status TForm11::SaveWindowSettings()
{
    const std::wstring path = SettingsFile();
    if (path.empty()) return kit::Status::Failed(kit::ExePathUnknown);
    // Normal bounds: while minimized the restored ones, while hidden the last ones.
    const RECT bounds = Bounds();
    kit::IniFile ini(path);
    ini.WriteInteger(L"Window", L"Left", bounds.left);
    ini.WriteInteger(L"Window", L"Top", bounds.top);
    ini.WriteInteger(L"Window", L"Width", bounds.right - bounds.left);
    ini.WriteInteger(L"Window", L"Height", bounds.bottom - bounds.top);
    ini.WriteBool(L"Start", L"Windowstart", MitWindowsstarten1.Checked());
    // All five in one step: a process ended halfway leaves the old file whole.
    return ini.UpdateFile();
}
