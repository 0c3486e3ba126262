// The default error report of the component layer, in-process: an error that
// escapes an event handler is shown in a message box and the program goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "Driver.h"
#include "kit/Application.h"
#include "kit/Exception.h"
#include "kit/ExePath.h"
#include "kit/Form.h"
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
        std::function<void()> fail;
        const wchar_t* shown;
    } cases[] = {
        {[] { throw kit::Exception(L"In C:\\x\\Ombrilune.ini kann nicht geschrieben werden"); },
         L"In C:\\x\\Ombrilune.ini kann nicht geschrieben werden."},
        {[] { throw kit::Exception(L"Schon mit Punkt."); }, L"Schon mit Punkt."},
        {[] { throw kit::Exception(L"Fehler beim Setzen der Daten f\u00FCr 'Ombrilune'"); },
         L"Fehler beim Setzen der Daten f\u00FCr 'Ombrilune'"},
        {[] { throw std::runtime_error("anything else"); }, L"Unerwarteter Fehler."},
    };
    kit::Form form(kDesign);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.shown)));
        form.OnCloseQuery = [&](bool&) { c.fail(); };
        const drive::Box box = ReportOf([&] { SendMessageW(form.Handle(), WM_CLOSE, 0, 0); });
        ASSERT_TRUE(box.window) << "no message box";
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.caption, rules::ApplicationTitle(kit::ExePath()));
        EXPECT_EQ(box.buttons, 1);
        EXPECT_TRUE(box.stopIcon);
        EXPECT_TRUE(IsWindow(form.Handle())) << "the failed close went on to destroy the window";
    }
}

TEST(ErrorReport, AFailingHideEventIsReportedAndTheFormIsHiddenAllTheSame)
{
    kit::Form form(kDesign);
    form.OnHide = [] { throw kit::Exception(L"Kaputt"); };
    form.Show();
    bool wentOn = false;
    const drive::Box box = ReportOf([&] {
        form.Hide();
        wentOn = true;
    });
    EXPECT_EQ(box.text, L"Kaputt.");
    EXPECT_TRUE(wentOn) << "the error left Hide instead of being reported there";
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}
