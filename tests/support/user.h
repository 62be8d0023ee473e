// A user who answers this process's dialogs. Windows builds only.
#pragma once

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct SeenDialog {
    std::string title;
    std::string text;
    std::vector<int> buttons;
    int defaultButton;
    void* owner;
};

// While it lives, presses the given buttons (IDOK, IDYES, ...) in the dialogs that appear, one each. A dialog
// beyond those fails the test and is dismissed, so no test hangs on one.
class User {
public:
    explicit User(std::vector<int> answers = {});
    ~User();

    // Otherwise the test fails when answers are left over.
    void mayGoUnasked() { answers_.resize(std::min(answers_.size(), finish().size())); }

    // Stops answering and tells what was shown.
    const std::vector<SeenDialog>& finish();

private:
    void watch();

    std::vector<int> answers_;
    std::vector<SeenDialog> seen_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace test
