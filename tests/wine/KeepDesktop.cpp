// Holds the Wine desktop of a test session open for as long as the session
// runs (scripts/wine-tests.sh starts it). Between two tests no program of
// the session may be running, and Wine then closes the desktop and starts it
// anew for the next test's programs; with this one on it there is no such
// moment. It makes no window and waits until the session ends it.
#include <windows.h>

int main()
{
    GetDesktopWindow();  // takes this process onto the session's desktop
    Sleep(INFINITE);
}
