// A user at the headless display for one test: the steps of an automation
// script (wait, click, select, doubleclick, key, screenshot) run on the
// layer's own thread while the test's thread runs the dialogs. Message boxes
// wait for the script while it runs. Each step gives up after ten seconds,
// so that a test whose dialog never comes fails instead of hanging.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "support/host_files.h"

namespace tolvane::test {

class AutomationScript {
public:
    explicit AutomationScript(const std::vector<std::string> &steps);
    // Waits for the script to end, so that no step acts on the next test.
    ~AutomationScript();
    AutomationScript(const AutomationScript &) = delete;
    AutomationScript &operator=(const AutomationScript &) = delete;

    // Waits for the end of the script: true when every step was done.
    bool completed();

private:
    ScratchDirectory directory_;
    std::shared_future<bool> result_;
};

// Writes the desktop to a PNG file once pending painting is done; false when
// no screenshot could be written.
bool takeScreenshot(const std::string &path);

} // namespace tolvane::test
