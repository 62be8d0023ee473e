/*
 * Drives the dialog of the DLL through its exported functions, with real windows and a real worker
 * thread. Each test hands its work to run(), which shows the dialog, lets the work act on it from
 * the worker thread and returns the dialog's result once that thread has ended. The callbacks are
 * plain functions without captures, so what they record lives in static variables.
 */
#include <algorithm>
#include <atomic>
#include <functional>

#include "support/imports.h"
#include "ui/fixture.h"

namespace {

class DialogFrontEnd : public WindowsTest {
protected:
    using Work = std::function<uint32_t(HWND)>;

    static inline std::vector<uint32_t> commands;
    // Set by the work while command() reads it on behalf of the dialog, hence atomic.
    static inline std::atomic<uint32_t> keepOpen;

    static uint32_t ZOR_STDCALL command(uint32_t id, ZorWindow) {
        commands.push_back(id);
        return keepOpen;
    }

    // The work travels as the user pointer, because the DLL takes a plain function. It is a local
    // of this call, one more reason to wait for the worker before returning.
    uint32_t run(bool autoClose, Work work, ZorDialogCommandFn onCommand = command) {
        commands.clear();
        const auto worker = [](void* user, ZorWindow dialog) ZOR_STDCALL {
            // The worker opens a handle to itself, since the DLL hands out none; SYNCHRONIZE is
            // the right that waiting needs.
            workerThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
            return (*static_cast<Work*>(user))(static_cast<HWND>(dialog));
        };
        const uint32_t result =
            CALL(ZorDialogInit)(self(), host, &work, SW_SHOW, autoClose, worker, onCommand);
        // The worker must be out of the DLL before that is unloaded.
        dialogGone = true;
        // dialogGone is set before this wait: work that loops until the dialog has gone would
        // otherwise never end, and neither would the wait.
        WaitForSingleObject(workerThread, INFINITE);
        CloseHandle(workerThread);
        dialogGone = false;
        return result;
    }

    static inline std::atomic<HANDLE> workerThread;
    static inline std::atomic<bool> dialogGone;
};

TEST_F(DialogFrontEnd, ClosesByItselfOnAResultOrWhenAsked) {
    const DWORD ownThread = GetCurrentThreadId();
    // The 7 shows two things: the work runs on a thread of its own, and a result other than 0
    // closes the dialog even without autoClose.
    EXPECT_EQ(run(false, [&](HWND) { return GetCurrentThreadId() != ownThread ? 7 : 8; }), 7u);
    EXPECT_EQ(run(true, [](HWND) { return 0; }), 0u);
}

TEST_F(DialogFrontEnd, OtherwiseWaitsForDone) {
    static std::string shown;
    const auto pressDone = [](ZorWindow window) ZOR_STDCALL {
        HWND dialog = static_cast<HWND>(window);
        // The timer also fires while the work runs and the title is still plain; the button is
        // pressed only once the title has changed.
        if (textOf(dialog) == "Converter") return;
        shown = textOf(dialog) + " " + textOf(GetDlgItem(dialog, IDCANCEL));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    const auto work = [&](HWND) {
        CALL(ZorDialogSetTimer)(pressDone, 20);
        return 0;
    };
    EXPECT_EQ(run(false, work, nullptr), 0u);
    EXPECT_EQ(shown, "Converter - Done! &Done");
}

TEST_F(DialogFrontEnd, TheHostDecidesAboutClosingWhileTheWorkRuns) {
    // The filter sees messages first: its 66 becomes the answer to command 55, which is therefore
    // absent from the commands checked at the end.
    CALL(ZorDialogSetFilter)
    ([](ZorWindow, uint32_t message, uintptr_t wparam, intptr_t)
         ZOR_STDCALL -> int32_t { return message == WM_COMMAND && wparam == 55 ? 66 : 0; });
    const auto work = [](HWND dialog) {
        keepOpen = 1;
        EXPECT_EQ(SendMessageA(dialog, WM_COMMAND, 55, 0), 66);
        EXPECT_EQ(SendMessageA(dialog, WM_COMMAND, 101, 0), 0);
        EXPECT_EQ(SendMessageA(dialog, WM_QUERYENDSESSION, 0, 0), 0);
        keepOpen = 0;
        // The answer is 1 now that the host agrees, yet the window still exists while the work
        // runs.
        EXPECT_EQ(SendMessageA(dialog, WM_CLOSE, 0, 0), 1);
        EXPECT_TRUE(IsWindow(dialog));
        // Posted, not sent, so that the worker goes on to its loop and is still busy when the
        // dialog closes.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        while (!dialogGone) Sleep(1);
        return 9;
    };
    EXPECT_EQ(run(false, work), 1u) << "the work had not returned yet";
    // 101 is the plain command; the end of the session, the close and the cancel account for the
    // three 2s, which is IDCANCEL.
    EXPECT_EQ(commands, (std::vector<uint32_t>{101, 2, 2, 2}));
}

TEST_F(DialogFrontEnd, SitsOverAWideOwnerAndBesideANarrowOne) {
    RECT place;
    const auto look = [&](HWND dialog) { return GetWindowRect(dialog, &place); };
    run(true, look);
    // The host spans 100 to 1100 and 200 to 600, so its centre is (600, 400). The edges add up to
    // twice the centre; an odd size may put them off by 1.
    EXPECT_NEAR(place.left + place.right, 2 * 600, 1);
    EXPECT_NEAR(place.top + place.bottom, 2 * 400, 1);
    MoveWindow(host, 100, 200, 200, 400, FALSE);
    run(true, look);
    // The host now ends at 100 + 200 = 300, and the dialog starts 20 pixels inside that edge.
    EXPECT_EQ(place.left, 280);
    MoveWindow(host, GetSystemMetrics(SM_CXSCREEN) - 200, 200, 200, 400, FALSE);
    run(true, look);
    // Beside this host the dialog would leave the screen, so it is moved back to end at the
    // screen's edge.
    EXPECT_EQ(place.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(DialogFrontEnd, MessageBoxesFollowTheirFlags) {
    const struct {
        bool ask;
        uint32_t flags;
        std::vector<int> buttons;
        int defaultButton, pressed;
        uint32_t result;
    } cases[] = {{true, 0, {IDYES, IDNO}, IDNO, IDNO, 0},
                 {true, 33, {IDYES, IDNO, IDCANCEL}, IDYES, IDYES, 1},
                 {true, 34, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL, 2},
                 {false, 64, {IDOK}, IDOK, IDOK, 0},
                 {false, 34, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL, 2}};
    run(true, [&](HWND dialog) {
        for (const auto& c : cases) {
            // The user must exist before the box opens, because the call returns only after an
            // answer. A new one for each case keeps its box at index 0.
            test::User user({c.pressed});
            EXPECT_EQ((c.ask ? CALL(ZorDialogAsk) : CALL(ZorDialogMessage))("Well?", c.flags), c.result);
            const test::SeenDialog box = user.finish().at(0);
            EXPECT_TRUE(std::ranges::is_permutation(box.buttons, c.buttons));
            EXPECT_EQ(box.defaultButton, c.defaultButton);
            EXPECT_EQ(box.title, "Converter");
            EXPECT_EQ(box.owner, dialog);
        }
        return 0;
    });
}

TEST_F(DialogFrontEnd, ClosesAndReturns0WhenItsWorkerCannotStart) {
    static bool worked = false;
    const test::User isNotAsked;
    const auto work = [](void*, ZorWindow) ZOR_STDCALL -> uint32_t { return worked = true; };
    // Should the dialog stay, this ends it, so that the test fails rather than hangs.
    static bool rescued = false;
    // A timer without a window belongs to this thread, so the dialog's own message loop dispatches
    // it.
    const UINT_PTR rescue = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) CALLBACK {
        rescued = DestroyWindow(FindWindowA("ZorClass", nullptr));
    });
    uint32_t result = 1;
    {
        // The block limits the patch to this one call.
        const test::ImportPatch noThreads(GetModuleHandleA("zorutil.dll"), "kernel32.dll", "CreateThread",
                                          reinterpret_cast<void*>(test::createNoThread));
        result = CALL(ZorDialogInit)(self(), host, nullptr, SW_SHOW, 0, work, command);
    }
    KillTimer(nullptr, rescue);
    EXPECT_EQ(result, 0u) << "not the 1 of no run";
    EXPECT_FALSE(worked);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(FindWindowA("ZorClass", nullptr), nullptr);
}

TEST_F(DialogFrontEnd, SaysSoWhenTheTemplateIsMissing) {
    test::User user({IDOK});
    HMODULE withoutTemplate = GetModuleHandleA("kernel32.dll");
    EXPECT_EQ(CALL(ZorDialogInit)(withoutTemplate, host, nullptr, SW_SHOW, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(user.finish().at(0).text, "Couldn't create window.");
    // TearDown unregisters the class for self() only, and here it was registered under another
    // module.
    UnregisterClassA("ZorClass", withoutTemplate);
}

}  // namespace
