/*
 * Watches for this process's dialogs from a second thread, because the thread that shows one is
 * blocked until it is answered. The watcher polls, records what a dialog shows, then posts the
 * next answer. The recorded list belongs to the watcher until finish() has joined it.
 */
#include "support/user.h"

#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

namespace test {
namespace {

HWND findOwnDialog() {
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, "#32770", nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

std::string textOf(HWND window) {
    char text[4096] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

SeenDialog describe(HWND dialog) {
    SeenDialog seen{textOf(dialog), "", {}, 0, GetWindow(dialog, GW_OWNER)};
    for (HWND label = nullptr; (label = FindWindowExA(dialog, label, "Static", nullptr));) {
        // An icon is a Static control too, but its text is no part of the message.
        if ((GetWindowLongA(label, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) seen.text += textOf(label);
    }
    for (HWND button = nullptr; (button = FindWindowExA(dialog, button, "Button", nullptr));) {
        if (!IsWindowVisible(button)) continue;
        seen.buttons.push_back(GetDlgCtrlID(button));
        const bool isDefault = (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (isDefault) seen.defaultButton = seen.buttons.back();
    }
    return seen;
}

}  // namespace

// thread_ is declared last, so the lists and the flag exist before watch() uses them.
User::User(std::vector<int> answers) : answers_(std::move(answers)), thread_([this] { watch(); }) {}

User::~User() {
    finish();
    EXPECT_EQ(seen_.size(), answers_.size()) << "dialogs shown and dialogs expected";
}

// May be called again, as the destructor does after a test's own call: a joined thread is skipped.
const std::vector<SeenDialog>& User::finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
}

void User::watch() {
    for (; !stop_; Sleep(5)) {
        HWND dialog = findOwnDialog();
        if (!dialog) continue;
        SendMessageA(dialog, WM_NULL, 0, 0);  // a dialog that ends as it starts is gone before it answers
        if (!IsWindowVisible(dialog)) continue;
        const int answer = seen_.size() < answers_.size() ? answers_[seen_.size()] : IDCANCEL;
        // Recorded before the answer goes out, since the answer may destroy the dialog.
        seen_.push_back(describe(dialog));
        PostMessageA(dialog, WM_COMMAND, WPARAM(answer), 0);
        while (IsWindowVisible(dialog) && !stop_) Sleep(5);
    }
}

}  // namespace test

#endif
