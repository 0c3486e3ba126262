// The default error report of the component layer: in-process, a handler
// that fails is shown in a message box and the program goes on; as a
// process, a fault that no step can hand back is shown, then ends it.
#include <gtest/gtest.h>

#include <thread>

#include "Driver.h"
#include "kit/sys/ExePath.h"
#include "kit/ui/Application.h"
#include "kit/ui/Form.h"
#include "rules/SettingsPath.h"
#include "rules/Title.h"

namespace {

const kit::FormDesign kDesign{.className = L"ErrorReportTestForm", .caption = L"Test", .clientWidth = 200,
                              .clientHeight = 100};

// Runs action on this thread while another one reads the message box it shows and closes it.
drive::Box ReportOf(const std::function<void()>& action)
{
    drive::Box box;
    std::thread reader([&] {
        HWND found = nullptr;
        drive::WaitUntil([&] { return (found = drive::VisibleWindowOf(GetCurrentProcessId(), L"#32770")) != nullptr; });
        if (!found) return;
        box = drive::ReadMessageBox(found);
        drive::ClickOk(found);
    });
    action();
    reader.join();
    return box;
}

}  // namespace

TEST(ErrorReport, ShowsTheMessageWithTheTitleAndGoesOn)
{
    const struct {
        const wchar_t* message;
        const wchar_t* shown;
    } cases[] = {
        {L"In C:\\x\\Ombrilune.ini kann nicht geschrieben werden", L"In C:\\x\\Ombrilune.ini kann nicht geschrieben werden."},
        {L"Schon mit Punkt.", L"Schon mit Punkt."},
        {L"Fehler beim Setzen der Daten f\u00FCr 'Ombrilune'", L"Fehler beim Setzen der Daten f\u00FCr 'Ombrilune'"},
    };
    kit::Form form(kDesign);
    ASSERT_TRUE(form.Built());
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.shown)));
        form.OnClose = [&](kit::CloseAction&) { return kit::Status::Failed(c.message); };
        bool hidden = false;
        form.OnHide = [&] {
            hidden = true;
            return kit::Status();
        };
        form.Show();
        const drive::Box box = ReportOf([&] { SendMessageW(form.Handle(), WM_CLOSE, 0, 0); });
        ASSERT_TRUE(box.window) << "no message box";
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.caption, rules::ApplicationTitle(kit::ExePath()));
        EXPECT_EQ(box.buttons, 1);
        EXPECT_TRUE(box.stopIcon);
        EXPECT_TRUE(IsWindow(form.Handle())) << "the failed close went on to destroy the window";
        EXPECT_FALSE(hidden) << "the failed close event went on to its next step";
    }
}

TEST(ErrorReport, AFailingHideEventIsReportedAndTheFormIsHiddenAllTheSame)
{
    kit::Form form(kDesign);
    form.OnHide = [] { return kit::Status::Failed(L"Kaputt"); };
    form.Show();
    bool wentOn = false;
    const drive::Box box = ReportOf([&] {
        form.Hide();
        wentOn = true;
    });
    EXPECT_EQ(box.text, L"Kaputt.");
    EXPECT_TRUE(wentOn) << "the failure left Hide instead of being reported there";
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

// Faults.exe is built as the shipped exe is (no exceptions, the same stand-ins
// for the runtime) and runs into the fault its argument names.
TEST(ErrorReport, MemoryExhaustedOrALibraryMisuseIsReportedThenEndsTheProcess)
{
    const struct {
        const wchar_t* fault;
        const wchar_t* shown;
        DWORD exitCode;
    } cases[] = {
        {L"memory", L"Zu wenig Arbeitsspeicher.", ERROR_NOT_ENOUGH_MEMORY},
        {L"container", L"Zu wenig Arbeitsspeicher.", ERROR_NOT_ENOUGH_MEMORY},
        {L"index", L"Unerwarteter Fehler.", ERROR_INTERNAL_ERROR},
    };
    const std::wstring exe = rules::DirectoryOf(kit::ExePath()) + L"Faults.exe";
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.fault)));
        drive::Program program(exe, c.fault);
        const drive::Box box = program.WaitMessageBox();
        ASSERT_TRUE(box.window) << "no message box";
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.caption, L"Faults");
        EXPECT_EQ(box.buttons, 1);
        EXPECT_TRUE(box.stopIcon);
        drive::ClickOk(box.window);
        DWORD code = 0;
        ASSERT_TRUE(program.WaitForExit(code)) << "the process went on after the report";
        EXPECT_EQ(code, c.exitCode);
    }
}
