// One thread of the layer shows the windows and reads the keys. It wakes
// when a window changed (at most every kFrameInterval, since a progress bar
// changes with every member) and when a key comes; keys are read only while
// a window takes them, so that a program started meanwhile reads its own.
#include "display/terminal_backend.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "display/terminal_device.h"
#include "display/terminal_keys.h"
#include "display/terminal_text.h"
#include "pm/input.h"

namespace os2::display {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrameInterval = std::chrono::milliseconds(50);
// How long the rest of an escape sequence may take to come.
constexpr int kSequenceWaitMilliseconds = 30;

// The window that keys go to: the topmost one that takes them and is not
// held up by a modal window of its own.
const TextWindow *keyWindow(const std::vector<TextWindow> &scene)
{
    for (auto window = scene.rbegin(); window != scene.rend(); ++window) {
        if (window->enabled && window->takesKeys())
            return &*window;
    }
    return nullptr;
}

POINTL centreOnScreen(HWND hwnd)
{
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    POINTL centre{(rect.xLeft + rect.xRight) / 2, (rect.yBottom + rect.yTop) / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &centre, 1);
    return centre;
}

// A key as the user meant it for the window: a button's key clicks the
// button, and so does Escape for the button that leaves things as they
// are; in a window with a list, characters, Enter and the arrows go to the
// list, and Enter only once an entry is selected.
void press(const terminal::Key &key)
{
    const std::vector<TextWindow> scene = textScene();
    const TextWindow *window = keyWindow(scene);
    if (!window)
        return;
    const std::optional<TextList> &list = window->list;
    switch (key.kind) {
    case terminal::KeyKind::Enter:
        if (list && list->selected == LIT_NONE)
            return;
        if (list)
            WinSetFocus(HWND_DESKTOP, list->hwnd);
        pm::input::virtualKey(VK_ENTER);
        return;
    case terminal::KeyKind::Escape:
        if (const int escape = terminal::escapeButton(*window); escape >= 0)
            pm::input::click(centreOnScreen(window->buttons[static_cast<size_t>(escape)].hwnd));
        return;
    case terminal::KeyKind::Tab:
        pm::input::virtualKey(VK_TAB);
        return;
    case terminal::KeyKind::Up:
    case terminal::KeyKind::Down:
        if (list) {
            WinSetFocus(HWND_DESKTOP, list->hwnd);
            pm::input::virtualKey(key.kind == terminal::KeyKind::Up ? VK_UP : VK_DOWN);
        }
        return;
    case terminal::KeyKind::Character:
        break;
    }
    const std::vector<char> keys = terminal::buttonKeys(*window);
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key.character)));
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == upper && window->buttons[i].enabled) {
            pm::input::click(centreOnScreen(window->buttons[i].hwnd));
            return;
        }
    }
    if (list) {
        WinSetFocus(HWND_DESKTOP, list->hwnd);
        pm::input::character(key.character);
    }
}

class TerminalBackend final : public DisplayBackend {
public:
    explicit TerminalBackend(int wakeRead, int wakeWrite)
        : wakeRead_(wakeRead), wakeWrite_(wakeWrite)
    {
        std::thread([this] { run(); }).detach();
    }

    // The line of a window that has gone ends at once, and the keys go
    // back to the terminal: what the program prints or reads next (an
    // install program, for one) must not wait for the next frame.
    void windowsChanged() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (liveOwner_ != NULLHANDLE && !WinIsWindowVisible(liveOwner_)) {
                endLiveLine();
                setKeys(false);
            }
        }
        const char change = 'c';
        [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &change, 1);
    }

private:
    [[noreturn]] void run()
    {
        bool changed = false;
        Clock::time_point nextFrame = Clock::now();
        for (;;) {
            bool readingKeys;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                readingKeys = keysOn_;
            }
            pollfd watched[2] = {{wakeRead_, POLLIN, 0},
                                 {readingKeys ? terminal::keyboard() : -1, POLLIN, 0}};
            int timeout = -1;
            if (changed) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                    nextFrame - Clock::now());
                timeout = static_cast<int>(std::max<long long>(wait.count(), 0));
            }
            if (poll(watched, 2, timeout) < 0 && errno != EINTR)
                continue;
            if (watched[0].revents & POLLIN) {
                char drained[64];
                while (read(wakeRead_, drained, sizeof drained) > 0) {
                }
                changed = true;
            }
            if (watched[1].revents & POLLIN)
                readKeys();
            else if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL))
                terminalGone();
            if (changed && Clock::now() >= nextFrame) {
                render();
                changed = false;
                nextFrame = Clock::now() + kFrameInterval;
            }
        }
    }

    void readKeys()
    {
        std::string bytes;
        char buffer[64];
        for (;;) {
            const ssize_t count = read(terminal::keyboard(), buffer, sizeof buffer);
            if (count > 0) {
                bytes.append(buffer, static_cast<size_t>(count));
                continue;
            }
            if (count < 0 && errno == EAGAIN && terminal::endsInEscapeSequence(bytes)) {
                pollfd more{terminal::keyboard(), POLLIN, 0};
                if (poll(&more, 1, kSequenceWaitMilliseconds) > 0)
                    continue;
            }
            break;
        }
        for (const terminal::Key &key : terminal::decodeKeys(bytes))
            press(key);
    }

    // Prints what is new: the block of each window not shown yet (or
    // changed), and the live line of the topmost window, redrawn in place.
    void render()
    {
        const std::vector<TextWindow> scene = textScene();
        const int columns = terminal::columns();
        std::lock_guard<std::mutex> lock(mutex_);
        std::map<HWND, std::string> blocks;
        for (const TextWindow &window : scene) {
            const std::string block = terminal::block(window, columns);
            const auto shown = blocks_.find(window.hwnd);
            if (!block.empty() && (shown == blocks_.end() || shown->second != block)) {
                endLiveLine();
                terminal::show(terminal::toUtf8(block));
            }
            blocks[window.hwnd] = block;
        }
        blocks_ = std::move(blocks);

        const TextWindow *top = scene.empty() ? nullptr : &scene.back();
        const HWND owner = top ? top->hwnd : NULLHANDLE;
        const std::string line = top ? terminal::liveLine(*top, columns) : "";
        if (owner != liveOwner_)
            endLiveLine();
        if (!line.empty() && line != live_)
            terminal::show("\r" + terminal::toUtf8(line) + "\x1b[K");
        live_ = line;
        liveOwner_ = owner;

        setKeys(keyWindow(scene) != nullptr);
    }

    // A terminal that went away is not read again; what waits for keys
    // waits, as a window nobody looks at does.
    void terminalGone()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keysGone_ = true;
        keysOn_ = false;
    }

    void setKeys(bool on)
    {
        if (keysGone_ || on == keysOn_)
            return;
        terminal::readKeys(on);
        keysOn_ = on;
    }

    void endLiveLine()
    {
        if (!live_.empty())
            terminal::show("\n");
        live_.clear();
        liveOwner_ = NULLHANDLE;
    }

    const int wakeRead_;
    const int wakeWrite_;
    // Guards what follows: the display thread and the threads that report
    // changes both end lines and switch the keys.
    std::mutex mutex_;
    bool keysOn_ = false;
    bool keysGone_ = false;
    std::map<HWND, std::string> blocks_;
    std::string live_;
    HWND liveOwner_ = NULLHANDLE;
};

} // namespace

std::unique_ptr<DisplayBackend> makeTerminalBackend(std::string &failure)
{
    if (!terminal::openDevice(failure))
        return nullptr;
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        failure = "no pipe for the display thread";
        return nullptr;
    }
    return std::make_unique<TerminalBackend>(wake[0], wake[1]);
}

} // namespace os2::display
