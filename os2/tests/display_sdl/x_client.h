// The test's own client of the X server, doing what a window manager and a
// user do: finding a window by its title, asking it to close, moving the
// pointer, clicking and typing (XTest). Xlib and XTest are loaded when the
// test runs, so that the tests build without them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace os2::test {

class XClient {
public:
    explicit XClient(const std::string &display);
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool connected() const;
    // Why there is no connection.
    const std::string &failure() const { return failure_; }

    struct Placement {
        unsigned long window;
        int x, y; // top left corner on the screen
        int width, height;
    };
    // Waits for a mapped top-level window with exactly this title that the
    // process `owner` made (_NET_WM_PID), so that a window of a program that
    // has just ended is never taken for it; with owner 0, made by any
    // process (for a program that a script starts).
    std::optional<Placement> waitForWindow(const std::string &title, pid_t owner,
                                           std::chrono::milliseconds limit);

    // Where the window stands now, on the screen.
    std::optional<Placement> placementOf(unsigned long window);
    // A property of 32-bit items (CARDINAL, ATOM, WM_STATE ...); empty when
    // the window has none.
    std::vector<unsigned long> numbers(unsigned long window, const char *property);
    // WM_CLASS: "name/class"; empty when the window has none.
    std::string windowClass(unsigned long window);
    // Whether a window manager runs (_NET_SUPPORTING_WM_CHECK on the root).
    bool windowManagerRuns();
    // Waits until a window manager runs and maps the windows that are shown.
    bool waitUntilWindowsAreManaged(std::chrono::milliseconds limit);

    // WM_DELETE_WINDOW, as a window manager sends it for the close button.
    bool requestClose(unsigned long window);
    // The keyboard focus, as a window manager gives it.
    bool giveFocus(unsigned long window);

    // Whether the server takes made-up input (the XTest extension).
    bool makesInput() const;
    // Real input through XTest, in screen coordinates; false without XTest.
    bool click(int x, int y);
    // An X key name: "Down", "Return"; with a modifier ("Alt_L") held down.
    bool pressKey(const char *keyName, const char *modifier = nullptr);
    // Button 1 pressed at one point, the pointer moved in steps to another,
    // and released there.
    bool drag(int fromX, int fromY, int toX, int toY);

private:
    std::optional<Placement> findWindow(unsigned long under, const std::string &title,
                                        pid_t owner);
    std::optional<unsigned long> ownerOf(unsigned long window);
    // A property's data as Xlib hands it (32-bit items as longs) and how
    // many items of `format` bits it holds; empty when the window has no
    // such property (type 0: of any type).
    std::pair<std::string, unsigned long> property(unsigned long window, unsigned long name,
                                                   unsigned long type, int format, long length);

    struct Library;
    std::unique_ptr<Library> library_;
    void *display_ = nullptr;
    std::string failure_;
};

} // namespace os2::test
