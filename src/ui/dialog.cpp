// The dialog front end.
#include "zorutil/dialog.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "core/text.h"

using namespace zor;

namespace {

// Stack size of 16 MiB for the worker thread.
constexpr u32 WorkerStackBytes = 16 << 20;
constexpr u32 CaptionSize = 1024;

// The flags of ZorDialogAsk and ZorDialogMessage.
constexpr u32 DefaultButtonMask = 31;
// These values share the low five bits of the flags, and WithCancel is a separate bit. For
// example, flags of 34 are 32 + 2: show a Cancel button and make it the default. A choice other
// than 0 or 2 leaves the first button as the default.
constexpr u32 DefaultIsNo = 0;
constexpr u32 DefaultIsCancel = 2;
constexpr u32 WithCancel = 32;

// State shared by the window procedure, the exported calls and the worker. The plain fields are
// filled before the worker starts and the worker only reads them; whatever may change while it
// runs is atomic.
constinit struct {
    HWND owner;
    void* user;
    ZorDialogCommandFn command;
    char caption[CaptionSize];

    // The worker uses these too.
    std::atomic<ZorDialogFilterFn> filter;
    std::atomic<ZorDialogTimerFn> timer;
    // Null before creation and again from WM_DESTROY on, so whoever uses it must test it first.
    std::atomic<HWND> window;
    // Set from the caller's argument, and also by the worker when its result isn't 0.
    std::atomic<bool> autoClose;
    std::atomic<bool> workDone;
} dialog{};

// What ZorDialogInit returns once the loop ends. It stays at 1 until a worker has finished.
std::atomic<u32> lastResult{1};

// The window is read once, so that the handle tested is the handle used even if the dialog goes
// away in between. Without a dialog the caller's owner window owns the box.
int messageBox(const char* text, UINT style) {
    HWND window = dialog.window;
    return MessageBoxA(window ? window : dialog.owner, text, dialog.caption, style);
}

// A nonzero answer from the callback keeps the dialog open. Without a callback nothing objects, so
// the dialog closes.
bool commandKeepsOpen(u32 id, HWND window) {
    return dialog.command && dialog.command(id, window) != 0;
}

// Runs the caller's work, whose address arrives as the thread parameter. Result 0 leaves the
// dialog open with a Done button for the user to press; any other result makes it close by itself.
DWORD WINAPI ZorDialogWorker(void* work) {
    const u32 result = reinterpret_cast<ZorDialogWorkFn>(work)(dialog.user, dialog.window);
    lastResult = result;
    // Before the dialog says "Done", so that closing it works from then on.
    dialog.workDone = true;
    // Read again after the work, because the user may have closed the dialog meanwhile; then there
    // is nothing left to update.
    HWND window = dialog.window;
    if (!window) return 0;
    if (result == 0) {
        // The eight extra bytes hold " - Done!"; the terminator is already counted in CaptionSize.
        char caption[CaptionSize + 8];
        formatText(caption, "%s - Done!", dialog.caption);
        SetDlgItemTextA(window, IDCANCEL, "&Done");
        SetWindowTextA(window, caption);
    } else {
        dialog.autoClose = true;
    }
    // Posted because a window can be destroyed only by the thread that created it. The handle in
    // wparam is what the window procedure gives the focus to.
    PostMessageA(window, ZorDialogDoneMessage, reinterpret_cast<WPARAM>(window), 0);
    return 0;
}

// Centred over a much wider owner, else overlapping its right edge.
void placeByOwner(HWND window) {
    RECT owner;
    RECT own;
    // Without an owner or either rectangle, the dialog stays where it was created.
    if (!dialog.owner || !GetWindowRect(dialog.owner, &owner) || !GetWindowRect(window, &own)) return;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int ownerWidth = owner.right - owner.left;
    // With a dialog 400 wide, an owner from 100 to 1100 is wider than 600, so x is 100 + 300 =
    // 400. An owner from 100 to 600 isn't, so x is 600 - 20 = 580.
    const int x = ownerWidth > 3 * width / 2 ? owner.left + (ownerWidth - width) / 2 : owner.right - 20;
    const int y = owner.top + (owner.bottom - owner.top - height) / 2;
    // The minimum pulls the dialog back when it would run past the right or bottom edge of the
    // primary screen.
    SetWindowPos(window, nullptr, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width),
                 std::min(y, GetSystemMetrics(SM_CYSCREEN) - height), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Falls back to the first child when no default push button exists, and to null when there are no
// children.
HWND firstDefaultButton(HWND window) {
    HWND first = GetWindow(window, GW_CHILD);
    for (HWND child = first; child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_STYLE) & (BS_TYPEMASK | BS_LEFTTEXT)) == BS_DEFPUSHBUTTON)
            return child;
    }
    return first;
}

// The filter sees each message first, and a nonzero answer from it ends the handling. Cases that
// break go on to DefWindowProcA, which does the standard part.
LRESULT CALLBACK ZorDialogWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (const ZorDialogFilterFn filter = dialog.filter) {
        if (const i32 answer = filter(window, message, wparam, lparam)) return answer;
    }
    switch (message) {
    case WM_CREATE: placeByOwner(window); break;
    case WM_DESTROY:
        PostQuitMessage(0);
        dialog.window = nullptr;
        return 0;
    case WM_SETFOCUS: SetFocus(firstDefaultButton(window)); break;
    case WM_CLOSE:
        // Once the work is done, DefWindowProcA destroys the window. Before that, closing only
        // counts as a Cancel command, and the window stays whatever the callback answers.
        if (dialog.workDone) break;
        commandKeepsOpen(IDCANCEL, window);
        return 1;
    case WM_QUERYENDSESSION: return dialog.workDone || !commandKeepsOpen(IDCANCEL, window);
    case WM_COMMAND:
        if (!commandKeepsOpen(LOWORD(wparam), window)) DestroyWindow(window);
        return 0;
    case WM_TIMER:
        if (const ZorDialogTimerFn timer = dialog.timer) timer(window);
        break;
    case ZorDialogDoneMessage:
        if (dialog.autoClose) {
            DestroyWindow(window);
        } else {
            SetFocus(reinterpret_cast<HWND>(wparam));
        }
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// The class stays from an earlier run, so a failure means nothing.
void registerClass(HINSTANCE module) {
    WNDCLASSA type{};
    type.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = ZorDialogWndProc;
    // A window class named by a dialog template needs this extra space, where the dialog manager
    // keeps its own data.
    type.cbWndExtra = DLGWINDOWEXTRA;
    type.hInstance = module;
    type.hIcon = LoadIconA(module, "Vesk");
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = "ZorClass";
    RegisterClassA(&type);
}

bool startWorker(ZorDialogWorkFn work) {
    // Cleared before the thread exists, since a quick worker could otherwise set it first and have
    // it wiped.
    dialog.workDone = false;
    HANDLE thread =
        CreateThread(nullptr, WorkerStackBytes, ZorDialogWorker, reinterpret_cast<void*>(work), 0, nullptr);
    // Closing the handle doesn't end the thread; nothing here waits on it.
    return thread && CloseHandle(thread);
}

void runMessageLoop() {
    MSG message;
    // Ends at WM_QUIT, which gives 0, and on an error, which gives -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (dialog.window && IsDialogMessageA(dialog.window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

ZOR_API(uint32_t)
ZorDialogInit(ZorModule module, ZorWindow owner, void* user, int32_t showCommand, uint32_t autoClose,
              ZorDialogWorkFn work, ZorDialogCommandFn command) {
    dialog.owner = static_cast<HWND>(owner);
    dialog.user = user;
    dialog.autoClose = autoClose != 0;
    dialog.command = command;
    registerClass(static_cast<HINSTANCE>(module));
    HWND window = CreateDialogParamA(static_cast<HINSTANCE>(module), "ZorDialog", nullptr, nullptr, 0);
    dialog.window = window;
    if (!window) {
        messageBox("Couldn't create window.", MB_ICONINFORMATION);
        return 0;
    }
    // Must come before the worker starts, which builds its "Done!" title from this caption.
    GetWindowTextA(window, dialog.caption, CaptionSize);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    SetFocus(window);

    const bool started = startWorker(work);
    // Destroying the window posts the quit message, so the loop below still runs: it takes that
    // message and returns.
    if (!started) DestroyWindow(window);
    runMessageLoop();
    return started ? lastResult.load() : 0;
}

// Returns 1 for Yes, 0 for No and 2 for anything else, including a box that couldn't be shown.
ZOR_API(uint32_t) ZorDialogAsk(const char* text, uint32_t flags) {
    const u32 choice = flags & DefaultButtonMask;
    // The subtraction clears the low five bits, so Cancel appears only if bit 32 is the sole one
    // left: 34 - 2 is 32, but 98 - 2 is 96 and gives Yes and No alone.
    const UINT buttons = flags - choice == WithCancel ? MB_YESNOCANCEL : MB_YESNO;
    UINT defaultButton = MB_DEFBUTTON1;
    if (choice == DefaultIsNo) defaultButton = MB_DEFBUTTON2;
    if (choice == DefaultIsCancel) defaultButton = MB_DEFBUTTON3;
    switch (messageBox(text, MB_ICONQUESTION | buttons | defaultButton)) {
    case IDYES: return 1;
    case IDNO: return 0;
    default: return 2;
    }
}

ZOR_API(uint32_t) ZorDialogMessage(const char* text, uint32_t flags) {
    const u32 choice = flags & DefaultButtonMask;
    const UINT buttons = flags - choice == WithCancel ? MB_OKCANCEL : MB_OK;
    const UINT defaultButton = choice == DefaultIsCancel ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
    return messageBox(text, MB_ICONINFORMATION | buttons | defaultButton) == IDOK ? 0 : 2;
}

ZOR_API(void) ZorDialogSetFilter(ZorDialogFilterFn filter) {
    dialog.filter = filter;
}

// The fixed timer number 1 means that a later call replaces the period instead of adding a second
// timer. With a null callback the ticks are ignored.
ZOR_API(void) ZorDialogSetTimer(ZorDialogTimerFn timer, uint32_t milliseconds) {
    dialog.timer = timer;
    if (HWND window = dialog.window) SetTimer(window, 1, milliseconds, nullptr);
}
