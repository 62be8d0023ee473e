/*
 * Runs the status window through its life: set up, opened, shown by the first line of status,
 * checked for input and closed. The tests stand in for the person at the screen by posting clicks,
 * and a test::User answers the questions that result. What the window leaves behind is read from
 * the messages that reach the host.
 */
#include "ui/fixture.h"

namespace {

using Texts = std::vector<std::string>;

class StatusWindow : public WindowsTest {
protected:
    static inline int cancels;

    // Starts the count of cancels anew, and calls StatusInit before StatusOpen, which needs the
    // instance and the parent given there.
    void open(bool noWait = false, const std::string& text = "input.vsk") {
        cancels = 0;
        CALL(StatusInit)(self(), host, noWait);
        ASSERT_EQ(CALL(StatusOpen)("Tool", text.c_str(), []() ZOR_STDCALL { cancels++; }), 1u);
    }

    // The window appears with the first line set; until then StatusGetHWND gives the host.
    HWND show(const std::string& line = "Frame 1") {
        CALL(StatusSet)(line.c_str());
        return static_cast<HWND>(CALL(StatusGetHWND)());
    }

    static HWND buttonOf(HWND window) { return GetWindow(window, GW_CHILD); }
};

TEST_F(StatusWindow, StaysHiddenUntilSetAndThenCoversItself) {
    open();
    EXPECT_EQ(CALL(StatusGetHWND)(), host);
    CALL(StatusClose)(1);
    // A window that was never shown still reports its title and its last line to the host, here
    // the initial one.
    EXPECT_EQ(received, Texts{"Tool - input.vsk\r\n  Loading..."});

    // With noWait, StatusClose(1) returns at once; otherwise it would wait for a press of Done
    // that nobody makes here.
    open(true);
    HWND window = show();
    ASSERT_NE(window, host);
    char className[32];
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "ZORSTATUSAAAA");
    EXPECT_EQ(textOf(buttonOf(window)), "&Cancel");
    EXPECT_EQ(GetFocus(), buttonOf(window));
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0xC0, 0xC0, 0xC0));
    ReleaseDC(window, dc);
    CALL(StatusClose)(1);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(StatusWindow, CancelAsksUntilItIsConfirmed) {
    open();
    HWND window = show();
    test::User user({IDNO, IDYES});
    // No leaves the count at 0 and Yes raises it to 1. The third click neither asks nor counts
    // again, so two answers are enough.
    for (const int expected : {0, 1, 1}) {
        // The click only waits in the queue until StatusCheck handles it, which keeps the question
        // inside that call.
        PostMessageA(buttonOf(window), BM_CLICK, 0, 0);
        CALL(StatusCheck)();
        EXPECT_EQ(cancels, expected);
    }
    EXPECT_EQ(SendMessageA(window, WM_QUERYENDSESSION, 0, 0), 1);
    const test::SeenDialog question = user.finish().at(0);
    EXPECT_EQ(question.title + ": " + question.text, "Tool: Do you want to cancel?");
    EXPECT_EQ(question.defaultButton, IDNO);
    EXPECT_EQ(question.owner, window);
    CALL(StatusClose)(0);
    // The question and its answer have taken the place of "Frame 1" as the last line.
    EXPECT_EQ(received, Texts{"Tool - input.vsk\r\n  Do you want to cancel? Yes."});
}

TEST_F(StatusWindow, ClosingItNeedsAConfirmedCancel) {
    open();
    HWND window = show();
    const test::User user({IDNO, IDYES});
    // The first close is answered No and the window stays; the second is answered Yes and it goes.
    for (const bool stays : {true, false}) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        CALL(StatusCheck)();
        EXPECT_EQ(IsWindow(window), stays);
    }
    // Setting another line does not bring a cancelled window back.
    EXPECT_EQ(show(), host);
    CALL(StatusClose)(1);
    EXPECT_EQ(received, Texts{});
}

TEST_F(StatusWindow, WaitsForDone) {
    open();
    HWND window = show();
    static std::string pressed;
    // Set before StatusClose, which does not return until the button is pressed; its message loop
    // runs the timer. By then the button reads Done instead of Cancel.
    SetTimer(window, 1, 200, [](HWND shown, UINT, UINT_PTR, DWORD) CALLBACK {
        pressed = textOf(buttonOf(shown));
        SendMessageA(buttonOf(shown), BM_CLICK, 0, 0);
    });
    // Expects no dialog, so it fails the test if Done asks for confirmation.
    const test::User isNotAsked;
    CALL(StatusClose)(1);
    EXPECT_EQ(pressed, "&Done");
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(StatusWindow, TellsTheParentOfARestoreAndCutsLongTexts) {
    open(false, std::string(3000, 't'));
    HWND window = show(std::string(3000, 'l'));
    // Minimized first so that there is something to restore; the host notes the restore as
    // "restored".
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    CALL(StatusClose)(0);
    // Title text and line are each cut to 1023 characters.
    EXPECT_EQ(received,
              (Texts{"restored", "Tool - " + std::string(1023, 't') + "\r\n  " + std::string(1023, 'l')}));
    // The 42 is the host procedure's own answer, handed back through CopyData.
    EXPECT_EQ(CALL(CopyData)(host, 0, 1, 2, "x"), 42);
}

TEST_F(StatusWindow, GuardsExistingFilesAndTheInput) {
    CALL(StatusInit)(self(), host, 0);
    test::writeText("there.flc", "");
    // One answer for each dialog below, in order: three questions about there.flc, then the
    // complaint about equal names. The new file and the differing names bring up none.
    test::User user({IDNO, IDYES, IDYES, IDOK});
    EXPECT_EQ(CALL(overwrite)("new.flc", 0), 1);
    EXPECT_EQ(CALL(overwrite)("there.flc", 0), 0);
    EXPECT_EQ(CALL(overwrite)("there.flc", 0), 1);
    // A second argument of 1 does not suppress the question.
    EXPECT_EQ(CALL(overwrite)("there.flc", 1), 1);
    EXPECT_EQ(CALL(CheckForDup)("a.txt", "b.txt"), 1);
    // The names differ as text but lead to the same file, through the detour by x and the change
    // of case.
    EXPECT_EQ(CALL(CheckForDup)("a.txt", "x\\..\\A.TXT"), 0);

    const auto& seen = user.finish();
    ASSERT_EQ(seen.size(), 4u);
    for (const int question : {0, 2}) {
        EXPECT_EQ(seen[question].text, "File there.flc exists, overwrite?");
        EXPECT_EQ(seen[question].defaultButton, IDNO);
    }
    EXPECT_EQ(seen[0].owner, host);
    EXPECT_EQ(seen[3].text, "Output filename must be different than the input filename.");
}

}  // namespace
