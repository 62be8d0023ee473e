/*
 * Gives each test a fresh copy of the DLL and a host window that notes what the DLL tells it.
 * SetUp loads the library before anything is called through CALL, and TearDown removes the windows
 * and the class before unloading it. The host's notes are plain strings, which tests compare as a
 * list.
 */
#pragma once

#include <optional>

#include "support/files.h"
#include "support/fresh_library.h"
#include "support/user.h"
#include "zorutil/zorutil.h"

#define CALL(name) EXPORTED(*library, name)

// The windows' state lasts as long as the DLL, so each test has its own DLL, and a host window beside it.
class WindowsTest : public test::InScratchDirectory {
protected:
    void SetUp() override {
        NEEDS_THREADS_OR_WINDOWS();
        library.emplace();
        WNDCLASSA type{};
        type.lpfnWndProc = hostProcedure;
        type.lpszClassName = "Host";
        // The class stays registered after the test. A later attempt in the same process fails,
        // and the window is made from the first.
        RegisterClassA(&type);
        host = CreateWindowA("Host", "", WS_POPUP, 100, 200, 1000, 400, nullptr, nullptr, nullptr, nullptr);
        received.clear();
    }

    void TearDown() override {
        // Empty when SetUp stopped before loading it.
        if (!library) return;
        DestroyWindow(host);
        // The class is registered for the program, not the DLL, so it would outlive the code of
        // its window procedure.
        UnregisterClassA("ZorClass", self());
        library.reset();
    }

    static HMODULE self() { return GetModuleHandleA(nullptr); }

    static std::string textOf(HWND window) {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    static inline std::optional<test::FreshLibrary> library;
    static inline HWND host;
    static inline std::vector<std::string> received;  // by the host window

private:
    static LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == 0x900) received.emplace_back("restored");
        if (message != WM_COPYDATA) return DefWindowProcA(window, message, wparam, lparam);
        const auto& data = *reinterpret_cast<COPYDATASTRUCT*>(lparam);
        // The size counts the closing null, which the string must not hold.
        if (data.dwData == 0x1234) received.emplace_back(static_cast<char*>(data.lpData), data.cbData - 1);
        return 42;
    }
};
