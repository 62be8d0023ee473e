// The status window.
#include "zorutil/status.h"

#include <windows.h>

#include <cstring>

#include "core/text.h"

using namespace zor;

namespace {

constexpr u32 TextSize = 1024;
constexpr int IconResource = 101;

// Positions in the system menu.
enum MenuItem : UINT { MenuRestore, MenuMove, MenuSize, MenuMinimise, MenuMaximise };

// State of the single status window. The window field doubles as the sign that it exists:
// StatusCheck clears it when it takes the quit message.
struct {
    HINSTANCE module;
    HWND parent;
    bool noWait;

    HWND window;
    HWND button;
    HMENU menu;
    HICON icon;
    HFONT font;
    RECT client;
    char className[16];
    char openText[TextSize];
    char line[TextSize];

    StatusCancelFn cancel;
    // Once set, StatusDoCancel asks no further question and doesn't call the callback again.
    bool cancelled;
    // Counts attempts to cancel. It may wrap, since waitForDone only looks for a change.
    u8 presses;
} status;

// A copy of the window title, empty without a window. Used as a temporary, it lives until the call
// it is passed to has returned.
struct Caption {
    char text[256] = "";

    Caption() {
        if (status.window) GetWindowTextA(status.window, text, sizeof text);
    }
};

bool isShown() {
    return status.window && IsWindowVisible(status.window);
}

void destroyWindow() {
    DestroyWindow(status.button);
    DestroyWindow(status.window);
}

void bringToFront() {
    SetForegroundWindow(status.window);
    SetActiveWindow(status.window);
}

// A message box takes the focus and may cover the window, so the focus goes back to the button and
// the window is repainted before waiting messages are handled.
void resumeAfterMessageBox() {
    if (isShown()) {
        SetFocus(status.button);
        UpdateWindow(status.window);
    }
    StatusCheck();
}

void enableMenuItem(MenuItem item, bool enabled) {
    EnableMenuItem(status.menu, item, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

void setMenuMinimised(bool minimised) {
    enableMenuItem(MenuRestore, minimised);
    enableMenuItem(MenuMinimise, !minimised);
}

// Made at the first paint and kept until StatusClose. Its height comes from the font already in
// the device context, so this must run before another one is selected.
HFONT openTextFont(HDC dc) {
    if (!status.font) {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        LOGFONTA font{};
        font.lfHeight = metrics.tmHeight;
        font.lfWeight = FW_NORMAL;
        copyText(font.lfFaceName, "MS Sans Serif");
        status.font = CreateFontIndirectA(&font);
    }
    return status.font;
}

void StatusPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // Both texts are centred here. In a client area 108 high, the status line has its baseline at
    // 108 * 8 / 27 = 32 and the opening text at 108 * 11 / 12 = 99.
    const int middle = status.client.right / 2;
    const int height = status.client.bottom;
    SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    // Drawn opaque over the whole window, the status line also paints the background.
    ExtTextOutA(dc, middle, height * 8 / 27, ETO_OPAQUE, &status.client, status.line,
                UINT(std::strlen(status.line)), nullptr);
    HGDIOBJ previous = SelectObject(dc, openTextFont(dc));
    TextOutA(dc, middle, height * 11 / 12, status.openText, int(std::strlen(status.openText)));
    // Puts the old font back, so that the kept one isn't still selected when StatusClose deletes
    // it.
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

// Only tells the parent and keeps the menu in step; DefWindowProcA does the minimising or
// restoring afterwards.
void onSystemCommand(WPARAM command) {
    if (command == SC_MINIMIZE) setMenuMinimised(true);
    if (command == SC_RESTORE) {
        if (IsWindow(status.parent)) SendMessageA(status.parent, StatusRestoreNotice, 0, 0);
        setMenuMinimised(false);
    }
}

LRESULT CALLBACK StatusWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        // Destroys the window only if the user has agreed to cancel, now or earlier.
        if (StatusDoCancel()) destroyWindow();
        return 0;
    case WM_QUERYENDSESSION: return StatusDoCancel();
    case WM_COMMAND: StatusDoCancel(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SETFOCUS: SetFocus(status.button); return 0;
    // Claims that the background is erased, as StatusPaint covers it; erasing it first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: StatusPaint(window); return 0;
    case WM_SYSCOMMAND: onSystemCommand(wparam & 0xFFF0); break;  // the low four bits are the system's
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool registerClass() {
    // Turns four bits of the module handle into a letter from A to P. Low bits of 0x5A3C give F,
    // K, D and M. The name then takes 14 bytes with its terminator and fits className.
    const auto letter = [](u32 shift) {
        return char('A' + (reinterpret_cast<uintptr_t>(status.module) >> shift & 15));
    };
    formatText(status.className, "ZORSTATUS%c%c%c%c", letter(12), letter(8), letter(4), letter(0));
    status.icon = LoadIconA(status.module, MAKEINTRESOURCEA(IconResource));
    WNDCLASSA type{};
    type.lpfnWndProc = StatusWndProc;
    type.hInstance = status.module;
    type.hIcon = status.icon;
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.lpszClassName = status.className;
    // Fails while the same class is still registered, so StatusClose has to unregister it before
    // the next StatusOpen.
    return RegisterClassA(&type) != 0;
}

bool createWindow(const char* title) {
    const int width = u16(32 * GetSystemMetrics(SM_CXSIZE));
    const int height = u16(7 * GetSystemMetrics(SM_CYCAPTION));
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // Created without WS_VISIBLE, so it stays hidden until StatusSet shows it.
    status.window = CreateWindowExA(WS_EX_DLGMODALFRAME, status.className, title,
                                    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left, top,
                                    width, height, nullptr, nullptr, status.module, nullptr);
    if (!status.window) return false;
    // Starting at 7/16 of the width and 1/8 wide, the button is centred: 7/16 + 1/16 is one half.
    status.button = CreateWindowExA(0, "Button", "&Cancel",
                                    WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                    width * 7 / 16, height * 8 / 21, width / 8, height / 5, status.window,
                                    nullptr, status.module, nullptr);
    // Measured once, because the window has no sizing border and its Size and Maximise items are
    // greyed.
    GetClientRect(status.window, &status.client);
    return true;
}

void reportToParent() {
    if (!IsWindow(status.parent)) return;
    // The last eight bytes are for the seven separator characters and the terminator.
    char text[sizeof(Caption) + 2 * TextSize + 8];
    formatText(text, "%s - %s\r\n  %s", Caption().text, status.openText, status.line);
    CopyData(status.parent, reinterpret_cast<uintptr_t>(status.window), StatusReportTag,
             u32(std::strlen(text) + 1), text);
}

// Keeps handling messages until the button is pressed or the window is gone. StatusDoCancel counts
// a press even when cancelled is set, which is what ends the loop.
void waitForDone() {
    status.cancelled = true;  // so that the press asks nothing
    const u8 pressesBefore = status.presses;
    SetWindowTextA(status.button, "&Done");
    for (StatusCheck(); IsWindow(status.window) && status.presses == pressesBefore; StatusCheck()) {
        // Sleeps until there is input. MWMO_INPUTAVAILABLE also wakes it for input that was
        // already seen but is still in the queue, which would otherwise be waited past.
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

}  // namespace

// Must come before StatusOpen, which uses the module for the class, the icon and the window.
ZOR_API(void) StatusInit(ZorModule module, ZorWindow parent, uint8_t noWait) {
    status.module = static_cast<HINSTANCE>(module);
    status.parent = static_cast<HWND>(parent);
    status.noWait = noWait != 0;
}

ZOR_API(uint32_t) StatusOpen(const char* title, const char* text, StatusCancelFn cancel) {
    status.cancel = cancel;
    copyText(status.openText, text);
    // The class must exist before its window. On failure of either, 0 is returned.
    if (!registerClass() || !createWindow(title)) return 0;
    status.menu = GetSystemMenu(status.window, FALSE);
    setMenuMinimised(false);
    enableMenuItem(MenuMove, true);
    enableMenuItem(MenuSize, false);
    enableMenuItem(MenuMaximise, false);
    copyText(status.line, "Loading...");
    StatusCheck();
    SetFocus(status.button);
    return 1;
}

ZOR_API(void) StatusSet(const char* line) {
    if (!status.window) return;
    // A minimised window is left alone; only a hidden one is shown and brought forward.
    if (!IsIconic(status.window) && !isShown()) {
        StatusCheck();
        ShowWindow(status.window, SW_SHOWNORMAL);
        bringToFront();
        StatusCheck();
    }
    copyText(status.line, line);
    // Tested again because StatusCheck may have taken the quit message and cleared the window.
    if (status.window) InvalidateRect(status.window, nullptr, FALSE);
    StatusCheck();
}

// Handles what is in the queue and returns without waiting. The window reacts only while messages
// are being handled, so long work has to call this regularly.
ZOR_API(void) StatusCheck() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            status.window = nullptr;
            return;
        }
        if (status.window && IsDialogMessageA(status.window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

ZOR_API(uint8_t) StatusAsk(const char* question, uint8_t defaultNo) {
    // Question and answer stay in the status line, so StatusClose can report them to the parent.
    copyText(status.line, question);
    const UINT style = MB_YESNO | MB_ICONQUESTION | (defaultNo ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    const bool yes =
        MessageBoxA(static_cast<HWND>(StatusGetHWND()), question, Caption().text, style) == IDYES;
    appendText(status.line, yes ? " Yes." : " No.");
    resumeAfterMessageBox();
    return yes;
}

ZOR_API(void) StatusMessageTitle(const char* text, const char* title, uint8_t isError) {
    MessageBoxA(static_cast<HWND>(StatusGetHWND()), text, title, isError ? MB_ICONSTOP : MB_ICONINFORMATION);
    if (isShown()) bringToFront();
    resumeAfterMessageBox();
}

ZOR_API(void) StatusMessage(const char* text, uint8_t isError) {
    StatusMessageTitle(text, Caption().text, isError);
}

ZOR_API(uint8_t) StatusDoCancel() {
    status.presses++;
    // The message box handles messages too, so another cancel may come through while the question
    // is open. The second test keeps the callback from being called twice.
    if (!status.cancelled && StatusAsk("Do you want to cancel?", 1) && !status.cancelled) {
        status.cancelled = true;
        if (status.cancel) status.cancel();
    }
    return status.cancelled;
}

ZOR_API(ZorWindow) StatusGetHWND() {
    return isShown() ? status.window : status.parent;
}

ZOR_API(void) StatusClose(uint32_t wait) {
    if (status.window) {
        reportToParent();
        if (wait && !status.noWait && isShown()) waitForDone();
    }
    // Tested again, since the wait may have ended with the window closed by the user.
    if (status.window) {
        destroyWindow();
        StatusCheck();  // takes the quit message that the window leaves behind
        status.window = nullptr;
    }
    if (status.icon) DestroyIcon(status.icon);
    if (status.font) DeleteObject(status.font);
    status.icon = nullptr;
    status.font = nullptr;
    // Comes last, as a class can't be unregistered while a window of it exists.
    UnregisterClassA(status.className, status.module);
}

// SendMessageA returns only after the receiver has handled the message, so the record and the data
// may live on the caller's stack.
ZOR_API(intptr_t) CopyData(ZorWindow window, uintptr_t sender, uintptr_t tag, uint32_t size,
                           const void* data) {
    COPYDATASTRUCT record{tag, size, const_cast<void*>(data)};
    return SendMessageA(static_cast<HWND>(window), WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&record));
}
