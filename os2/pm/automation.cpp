// The automation runner: a thread of the layer, without a message queue,
// that acts through the input path and reads the windows' state.
#include "base/environment.h"
#include "pm/automation.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

#include "base/diagnostics.h"
#include "cp/text_files.h"
#include "display/display.h"
#include "pm/automation_match.h"
#include "pm/automation_scene.h"
#include "pm/automation_script.h"
#include "pm/input.h"
#include "pm/message_box.h"
#include "pm/window_system.h"

namespace os2::pm::automation {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultTimeoutSeconds = 30;
// The script's end waits this long at most for painting to settle; a
// window whose thread is busy elsewhere is left as it stands.
constexpr auto kSettleLimit = std::chrono::seconds(2);
// A screenshot waits this long at most for the windows to paint what they
// had to paint when it was asked for; a window whose thread is busy
// elsewhere is then shown as it was last painted.
constexpr auto kCatchUpLimit = std::chrono::seconds(2);
// Changes that PM does not announce (a list box's items) are looked for
// this often.
constexpr auto kRecheck = std::chrono::milliseconds(100);

struct Run {
    std::string scriptPath;
    std::vector<Step> steps;
    double timeoutSeconds;
    std::string directory; // for relative screenshot names
};

double timeoutSeconds()
{
    const char *setting = environment::automationTimeout();
    if (setting == nullptr)
        return kDefaultTimeoutSeconds;
    char *end = nullptr;
    const double seconds = std::strtod(setting, &end);
    if (end == setting || *end != '\0' || !(seconds > 0)) {
        diagnostic("OS2_AUTOMATION_TIMEOUT=%s is not a number of seconds; using %g", setting,
                   kDefaultTimeoutSeconds);
        return kDefaultTimeoutSeconds;
    }
    return seconds;
}

std::string currentDirectory()
{
    char path[4096];
    return getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

// Tries `attempt` whenever the windows change, until it succeeds or the
// deadline passes.
template <class Attempt> bool waitUntil(Clock::time_point deadline, Attempt attempt)
{
    WindowSystem &system = windowSystem();
    for (;;) {
        uint64_t seen;
        {
            Lock lock(system.mutex);
            seen = system.generation;
        }
        if (attempt())
            return true;
        Lock lock(system.mutex);
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        system.changed.wait_until(lock, std::min(deadline, now + kRecheck),
                                  [&] { return system.generation != seen; });
    }
}

// Whether a press at the window's point reaches that window, and not one
// that covers it.
bool reaches(HWND hwnd, POINTL point)
{
    return input::windowAt(point) == hwnd;
}

bool showsText(const std::string &pattern)
{
    for (const SceneWindow &window : visibleWindows()) {
        if (matchesPattern(pattern, window.text))
            return true;
    }
    return false;
}

bool clickButton(const std::string &pattern)
{
    for (const SceneWindow &window : visibleWindows()) {
        if (!window.pushButton || !window.usable || !matchesPattern(pattern, window.text))
            continue;
        const POINTL centre = centreOf(window.screenRect);
        if (reaches(window.hwnd, centre))
            return input::click(centre);
    }
    return false;
}

bool pickListEntry(const std::string &pattern, Action action)
{
    for (const SceneWindow &window : visibleWindows()) {
        if (!window.listBox || !window.usable)
            continue;
        const std::optional<POINTL> row = listEntryPoint(window.hwnd, pattern);
        if (!row || !reaches(window.hwnd, *row))
            continue;
        return action == Action::DoubleClick ? input::doubleClick(*row) : input::click(*row);
    }
    return false;
}

// A window visible when a screenshot step began, held so that it can still
// be shown as it was if it goes meanwhile, with the invalidations its
// picture must have caught up with.
struct HeldWindow {
    std::shared_ptr<const Window> window;
    uint64_t invalidations;
};

void holdTree(WindowSystem &system, const std::shared_ptr<const Window> &window,
              std::vector<HeldWindow> &held)
{
    if (!(window->style & WS_VISIBLE))
        return;
    // A window that draws nothing now has nothing to catch up with.
    held.push_back({window, isUpdateEnabled(system, *window) ? window->invalidations : 0});
    for (HWND child : window->children) {
        if (const auto found = system.windows.find(child); found != system.windows.end())
            holdTree(system, found->second, held);
    }
}

// The visible top-level windows (bottom first) and the windows in them.
std::vector<HeldWindow> holdVisibleWindows(std::vector<std::shared_ptr<const Window>> &topLevels)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    std::vector<HeldWindow> held;
    for (HWND topLevel : system.desktop().children) {
        const auto found = system.windows.find(topLevel);
        if (found == system.windows.end() || found->second->destroyed ||
            !(found->second->style & WS_VISIBLE))
            continue;
        topLevels.push_back(found->second);
        holdTree(system, found->second, held);
    }
    return held;
}

bool caughtUp(const std::vector<HeldWindow> &held)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    return std::all_of(held.begin(), held.end(), [](const HeldWindow &each) {
        return each.window->destroyed || each.window->presentedInvalidations >= each.invalidations;
    });
}

// Every window that was visible when the step began, as it was last painted
// whole, once it has painted what it had to paint then: the program is not
// waited for beyond that, since a dialog may change all the time, or come
// and go, while it works.
bool takeScreenshot(const Run &run, const Step &step)
{
    std::vector<std::shared_ptr<const Window>> topLevels;
    const std::vector<HeldWindow> held = holdVisibleWindows(topLevels);
    waitUntil(Clock::now() + kCatchUpLimit, [&] { return caughtUp(held); });
    std::vector<display::TopLevelView> views;
    {
        WindowSystem &system = windowSystem();
        Lock lock(system.mutex);
        for (const auto &window : topLevels)
            views.push_back({window->handle,
                             {window->x, window->y, window->x + window->cx, window->y + window->cy},
                             window->presented,
                             window->text});
    }
    const std::string path =
        step.argument[0] == '/' ? step.argument : run.directory + "/" + step.argument;
    return display::writePng(display::composeDesktop(views), path);
}

const char *whatWasMissing(Action action)
{
    switch (action) {
    case Action::Wait:
        return "no visible window shows that text";
    case Action::Click:
        return "no enabled push button with that text could be clicked";
    case Action::Select:
    case Action::DoubleClick:
        return "no enabled list box shows an entry with that text";
    case Action::Key:
        return "no window takes keys";
    case Action::Screenshot:
        break;
    }
    return "";
}

bool perform(const Run &run, const Step &step)
{
    if (step.action == Action::Screenshot) {
        if (takeScreenshot(run, step))
            return true;
        diagnostic("automation: %s line %d: %s: the screenshot could not be written",
                   run.scriptPath.c_str(), step.line, step.source.c_str());
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(run.timeoutSeconds));
    const bool done = waitUntil(deadline, [&] {
        switch (step.action) {
        case Action::Wait:
            return showsText(step.argument);
        case Action::Click:
            return clickButton(step.argument);
        case Action::Select:
        case Action::DoubleClick:
            return pickListEntry(step.argument, step.action);
        case Action::Key:
            return input::virtualKey(step.virtualKey);
        case Action::Screenshot:
            break;
        }
        return false;
    });
    if (!done)
        diagnostic("automation: %s line %d: %s: timed out after %g s: %s",
                   run.scriptPath.c_str(), step.line, step.source.c_str(), run.timeoutSeconds,
                   whatWasMissing(step.action));
    return done;
}

bool runSteps(const Run &run)
{
    for (const Step &step : run.steps) {
        if (!perform(run, step))
            return false;
    }
    return true;
}

std::shared_future<bool> finished(bool result)
{
    std::promise<bool> promise;
    promise.set_value(result);
    return promise.get_future().share();
}

} // namespace

std::shared_future<bool> start(const std::string &scriptPath)
{
    const std::optional<std::string> text = cp::readWholeFile(scriptPath);
    if (!text || text->empty()) {
        diagnostic("automation: cannot read the script %s", scriptPath.c_str());
        return finished(false);
    }
    std::string error;
    std::optional<std::vector<Step>> steps = parseScript(*text, error);
    if (!steps) {
        diagnostic("automation: %s %s; the script is not run", scriptPath.c_str(), error.c_str());
        return finished(false);
    }
    Run run{scriptPath, std::move(*steps), timeoutSeconds(), currentDirectory()};
    setScriptAnswersMessageBoxes(true);
    auto promise = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> result = promise->get_future().share();
    std::thread([run = std::move(run), promise] {
        const bool completed = runSteps(run);
        // What the last step did is handled before the boxes still up are
        // answered, so that a click on Yes is not overtaken by the default.
        waitUntil(Clock::now() + kSettleLimit, isSettled);
        setScriptAnswersMessageBoxes(false);
        promise->set_value(completed);
    }).detach();
    return result;
}

} // namespace os2::pm::automation
