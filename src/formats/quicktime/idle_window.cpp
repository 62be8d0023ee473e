#include "formats/quicktime/idle_window.h"

#include <windows.h>

#include <atomic>

namespace zor::qt {
namespace {

constexpr const char* ClassName = "ZORQTIDLE";

std::atomic<bool> tried{false};
std::atomic<HWND> window{nullptr};

}  // namespace

void createIdleWindow() {
    if (tried.exchange(true)) return;
    // Nothing of this library is in the class, so the window may outlast it.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = ClassName;
    RegisterClassA(&windowClass);
    window = CreateWindowExA(0, ClassName, "", WS_POPUP, 32, 32, 32, 32, nullptr, nullptr,
                             windowClass.hInstance, nullptr);
}

void destroyIdleWindow() {
    // Only its own thread can destroy a window; another one asks it to.
    HWND idle = window.exchange(nullptr);
    if (idle && !DestroyWindow(idle)) PostMessageA(idle, WM_CLOSE, 0, 0);
    tried = false;
}

void QTPumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // That one is meant for the host's own loop.
        if (message.message == WM_QUIT) return PostQuitMessage(int(message.wParam));
        DispatchMessageA(&message);
    }
}

}  // namespace zor::qt
