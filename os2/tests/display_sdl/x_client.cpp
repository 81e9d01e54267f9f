/*
 * Lets tests inspect and drive an X server: Xlib and, for made-up input, XTest are opened at run
 * time with dlopen and their functions resolved into a Library of pointers, so the test program
 * does not link against them; a build without X11 headers gets stubs that report nothing. The
 * constructor fills Library, silences X errors and connects; after that the queries read the
 * window tree and properties, the wait methods poll them every 20 ms, and click, drag and pressKey
 * fake input through XTest. Methods need display_ set and otherwise return false, empty or
 * nullopt.
 */
#include "x_client.h"

#include <cstring>
#include <dlfcn.h>
#include <thread>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#define OS2_TEST_HAVE_XLIB 1
#endif

namespace os2::test {

#if OS2_TEST_HAVE_XLIB

using ExtensionQuery = Bool (*)(Display *, int *, int *, int *, int *);
using FakeMotion = int (*)(Display *, int, int, int, unsigned long);
using FakeButton = int (*)(Display *, unsigned int, Bool, unsigned long);
using FakeKey = int (*)(Display *, unsigned int, Bool, unsigned long);

// Handles of both libraries and one pointer per function used; a pointer stays null when its
// library or symbol was not found.
struct XClient::Library {
    void *x11 = nullptr;
    void *xtest = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XDefaultRootWindow) rootWindow = nullptr;
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XFetchName) fetchName = nullptr;
    decltype(&XGetWindowAttributes) windowAttributes = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XSetInputFocus) setInputFocus = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XStringToKeysym) stringToKeysym = nullptr;
    decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype(&XTranslateCoordinates) translateCoordinates = nullptr;
    decltype(&XCreateSimpleWindow) createSimpleWindow = nullptr;
    decltype(&XMapWindow) mapWindow = nullptr;
    decltype(&XDestroyWindow) destroyWindow = nullptr;
    ExtensionQuery queryExtension = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
    FakeKey fakeKey = nullptr;

    // XTest is closed first, and dlclose is only called on handles that were actually opened.
    ~Library()
    {
        if (xtest)
            dlclose(xtest);
        if (x11)
            dlclose(x11);
    }
};

namespace {

// Ignores every X error, so a request about a window that has gone since it was listed fails
// quietly instead of ending the process.
int windowGoneMeanwhile(Display *, XErrorEvent *)
{
    return 0;
}

// Resolves one symbol into a typed pointer; a null library yields a null pointer, so a libXtst
// that failed to open simply fails each lookup.
template <class Function> bool find(void *library, const char *name, Function &function)
{
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

} // namespace

XClient::XClient(const std::string &displayName)
    : library_(std::make_unique<Library>())
{
    Library &x = *library_;
    x.x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    // The && chain stops at the first missing symbol, leaving the later pointers null; any miss
    // makes the whole client unusable.
    const bool complete =
        find(x.x11, "XOpenDisplay", x.openDisplay) &&
        find(x.x11, "XCloseDisplay", x.closeDisplay) &&
        find(x.x11, "XDefaultRootWindow", x.rootWindow) && find(x.x11, "XQueryTree", x.queryTree) &&
        find(x.x11, "XFetchName", x.fetchName) &&
        find(x.x11, "XGetWindowAttributes", x.windowAttributes) && find(x.x11, "XFree", x.free) &&
        find(x.x11, "XInternAtom", x.internAtom) && find(x.x11, "XSendEvent", x.sendEvent) &&
        find(x.x11, "XSync", x.sync) && find(x.x11, "XSetInputFocus", x.setInputFocus) &&
        find(x.x11, "XStringToKeysym", x.stringToKeysym) &&
        find(x.x11, "XKeysymToKeycode", x.keysymToKeycode) &&
        find(x.x11, "XSetErrorHandler", x.setErrorHandler) &&
        find(x.x11, "XGetWindowProperty", x.getWindowProperty) &&
        find(x.x11, "XTranslateCoordinates", x.translateCoordinates) &&
        find(x.x11, "XCreateSimpleWindow", x.createSimpleWindow) &&
        find(x.x11, "XMapWindow", x.mapWindow) && find(x.x11, "XDestroyWindow", x.destroyWindow);
    if (!complete) {
        failure_ = "Xlib (libX11.so.6) cannot be loaded";
        return;
    }
    // A window may go between listing it and asking about it; Xlib's own
    // handler would end the test program for that.
    x.setErrorHandler(windowGoneMeanwhile);
    // A null display_ is what every later method checks before doing anything.
    display_ = x.openDisplay(displayName.c_str());
    if (!display_) {
        failure_ = "cannot connect to the X server " + displayName;
        return;
    }
    // XTest is optional and is looked for only after connecting, so the extension query can ask
    // this very server whether it offers XTest.
    x.xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    int event, error, major, minor;
    // queryExtension is called only when all four XTest symbols were found, through the
    // short-circuit of &&.
    const bool xtest =
        find(x.xtest, "XTestQueryExtension", x.queryExtension) &&
        find(x.xtest, "XTestFakeMotionEvent", x.fakeMotion) &&
        find(x.xtest, "XTestFakeButtonEvent", x.fakeButton) &&
        find(x.xtest, "XTestFakeKeyEvent", x.fakeKey) &&
        x.queryExtension(static_cast<Display *>(display_), &event, &error, &major, &minor);
    // Only fakeMotion is cleared: makesInput, click, drag and pressKey all test this one pointer
    // as the sign that XTest is usable.
    if (!xtest)
        x.fakeMotion = nullptr; // input cannot be made; the rest works
}

XClient::~XClient()
{
    // library_ is destroyed after this body runs, so closeDisplay is still loaded when it is
    // called here.
    if (display_)
        library_->closeDisplay(static_cast<Display *>(display_));
}

bool XClient::connected() const
{
    return display_ != nullptr;
}

bool XClient::makesInput() const
{
    return display_ != nullptr && library_->fakeMotion != nullptr;
}

// Reads up to `length` 32-bit units of a property of the given type without deleting it, and
// returns its raw bytes with the item count; a missing property, a failed request or a format
// other than `format` give an empty string and zero, and anything beyond `length` is left unread.
std::pair<std::string, unsigned long> XClient::property(unsigned long window, unsigned long name,
                                                       unsigned long type, int format, long length)
{
    std::pair<std::string, unsigned long> found;
    if (!display_)
        return found;
    Library &x = *library_;
    Display *display = static_cast<Display *>(display_);
    Atom typeFound = None;
    int formatFound = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (x.getWindowProperty(display, window, name, 0, length, False, type, &typeFound, &formatFound,
                            &count, &after, &data) == Success &&
        formatFound == format) {
        // Xlib returns format-32 items as C longs, which may be wider than 32 bits, so the byte
        // count is count times sizeof(long); e.g. four items on a 64-bit build are 32 bytes, while
        // 8- and 16-bit items take one and two bytes.
        const size_t itemSize = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        found = {std::string(reinterpret_cast<char *>(data), count * itemSize), count};
    }
    // Xlib's buffer is released whenever one was returned, whether or not the format matched.
    if (data)
        x.free(data);
    return found;
}

// Only a _NET_WM_PID of exactly one number counts, so a window without it never matches a nonzero
// owner in findWindow.
std::optional<unsigned long> XClient::ownerOf(unsigned long window)
{
    const std::vector<unsigned long> pid = numbers(window, "_NET_WM_PID");
    if (pid.size() != 1)
        return std::nullopt;
    return pid[0];
}

// A window manager puts each top-level window into a frame of its own, so
// the whole tree is searched.
std::optional<XClient::Placement> XClient::findWindow(unsigned long under,
                                                      const std::string &title, pid_t owner)
{
    // display_ is not checked here; waitForWindow calls this only after it has seen a connection.
    Library &x = *library_;
    Display *display = static_cast<Display *>(display_);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!x.queryTree(display, under, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Placement> found;
    // Depth-first: a child that does not match, or whose placement cannot be read, is searched
    // through before its later siblings, and the first match found ends the loop.
    for (unsigned int index = 0; index < count && !found; ++index) {
        char *name = nullptr;
        XWindowAttributes attributes;
        // A child matches when its WM_NAME equals the title, the owner is 0 (any) or its
        // _NET_WM_PID, and it is viewable, that is mapped with all its ancestors mapped.
        if (x.fetchName(display, children[index], &name) && name && title == name &&
            (owner == 0 || ownerOf(children[index]) == static_cast<unsigned long>(owner)) &&
            x.windowAttributes(display, children[index], &attributes) &&
            attributes.map_state == IsViewable)
            found = placementOf(children[index]);
        if (name)
            x.free(name);
        if (!found)
            found = findWindow(children[index], title, owner);
    }
    if (children)
        x.free(children);
    return found;
}

// Translates the window's origin to root coordinates, so a client window inside a window manager's
// frame reports where it really lies on the screen, together with its own width and height;
// nullopt if either request fails, as for a window that has gone.
std::optional<XClient::Placement> XClient::placementOf(unsigned long window)
{
    if (!display_)
        return std::nullopt;
    Library &x = *library_;
    Display *display = static_cast<Display *>(display_);
    XWindowAttributes attributes;
    int rootX = 0, rootY = 0;
    Window child;
    if (!x.windowAttributes(display, window, &attributes) ||
        !x.translateCoordinates(display, window, x.rootWindow(display), 0, 0, &rootX, &rootY,
                                &child))
        return std::nullopt;
    return Placement{window, rootX, rootY, attributes.width, attributes.height};
}

std::vector<unsigned long> XClient::numbers(unsigned long window, const char *name)
{
    if (!display_)
        return {};
    Display *display = static_cast<Display *>(display_);
    // XInternAtom with only_if_exists False creates an unknown atom, so an unknown name just finds
    // no property; 1 << 16 units allow up to 65536 items.
    const auto [data, count] = property(window, library_->internAtom(display, name, False), AnyPropertyType, 32, 1 << 16);
    // The bytes copied, count times sizeof(long), are exactly the size of count unsigned longs.
    std::vector<unsigned long> items(count);
    if (!items.empty()) // an empty vector's data() may be null, which memcpy may not take
        std::memcpy(items.data(), data.data(), data.size()); // 32-bit items come as longs
    return items;
}

// Gives WM_CLASS as instance/class, e.g. "ab\0cd\0" becomes "ab/cd"; text without a NUL comes back
// whole, and a missing property gives an empty string.
std::string XClient::windowClass(unsigned long window)
{
    const std::string text = property(window, XA_WM_CLASS, XA_STRING, 8, 1024).first;
    // "name\0class\0"
    const size_t between = text.find('\0');
    if (between == std::string::npos)
        return text;
    std::string name = text.substr(0, between);
    std::string windowClass = text.substr(between + 1);
    // Only one trailing NUL is dropped; anything else after the first NUL stays in the class part.
    if (!windowClass.empty() && windowClass.back() == '\0')
        windowClass.pop_back();
    return name + "/" + windowClass;
}

bool XClient::windowManagerRuns()
{
    if (!display_)
        return false;
    Display *display = static_cast<Display *>(display_);
    // An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window once it runs; any
    // value at all counts here.
    return !numbers(library_->rootWindow(display), "_NET_SUPPORTING_WM_CHECK").empty();
}

// A window manager announces itself before it maps the windows that ask to
// be shown, and openbox passes over a window that asks while it is still
// starting; a window of the test's own that it maps shows that it is ready.
bool XClient::waitUntilWindowsAreManaged(std::chrono::milliseconds limit)
{
    // Without a window manager a probe would be mapped at once and prove nothing, so this fails
    // outright.
    if (!windowManagerRuns())
        return false;
    Library &x = *library_;
    Display *display = static_cast<Display *>(display_);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool managed = false;
    // Each round maps a new 10x10 probe and looks at it up to 25 times, 20 ms apart, about half a
    // second; a probe still unmapped is destroyed and a fresh one tried until the limit passes.
    while (!managed && std::chrono::steady_clock::now() < deadline) {
        const Window probe =
            x.createSimpleWindow(display, x.rootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        x.mapWindow(display, probe);
        // XSync sends the map request and waits for the server, so the looks below measure the
        // window manager rather than Xlib's output buffer.
        x.sync(display, False);
        for (int look = 0; look < 25 && !managed; ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            XWindowAttributes attributes;
            managed = x.windowAttributes(display, probe, &attributes) &&
                      attributes.map_state == IsViewable;
        }
        // The probe is destroyed whether or not it was mapped, so no window of the test's own
        // stays on the screen.
        x.destroyWindow(display, probe);
        x.sync(display, False);
    }
    return managed;
}

// Searches at least once even with a zero limit, so an owner of 0 and a limit of 0s make a single
// look for a window of any process; after that it looks again every 20 ms until the limit.
std::optional<XClient::Placement> XClient::waitForWindow(const std::string &title, pid_t owner,
                                                         std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (display_) {
            if (std::optional<Placement> found =
                    findWindow(library_->rootWindow(static_cast<Display *>(display_)), title, owner))
                return found;
        }
        if (!display_ || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Sends the ICCCM WM_DELETE_WINDOW message straight to the window with an empty event mask, which
// delivers it to the client that created the window, as a window manager's close does; true when
// Xlib could send it.
bool XClient::requestClose(unsigned long window)
{
    if (!display_)
        return false;
    Library &x = *library_;
    Display *display = static_cast<Display *>(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.internAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.internAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = x.sendEvent(display, window, False, NoEventMask, &event) != 0;
    // The sync makes sure the message has reached the server before the caller starts waiting for
    // the program's reaction.
    x.sync(display, False);
    return sent;
}

// Always true when connected, since a refused request only reaches the silent error handler; if
// the window goes away, focus reverts to the pointer's root.
bool XClient::giveFocus(unsigned long window)
{
    if (!display_)
        return false;
    Library &x = *library_;
    Display *display = static_cast<Display *>(display_);
    x.setInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    x.sync(display, False);
    return true;
}

// Moves the pointer to the screen point on the current screen (-1), then presses and releases the
// first button there; the sync pushes all three events to the server before returning.
bool XClient::click(int screenX, int screenY)
{
    Library &x = *library_;
    if (!display_ || !x.fakeMotion)
        return false;
    Display *display = static_cast<Display *>(display_);
    constexpr int kCurrentScreen = -1;
    x.fakeMotion(display, kCurrentScreen, screenX, screenY, CurrentTime);
    x.fakeButton(display, Button1, True, CurrentTime);
    x.fakeButton(display, Button1, False, CurrentTime);
    x.sync(display, False);
    return true;
}

bool XClient::drag(int fromX, int fromY, int toX, int toY)
{
    Library &x = *library_;
    if (!display_ || !x.fakeMotion)
        return false;
    Display *display = static_cast<Display *>(display_);
    constexpr int kCurrentScreen = -1;
    // Ten moves, each after a 30 ms pause, give a gradual motion after the press; e.g. from (100,
    // 50) to (220, 120) the first step lands on (112, 57), and the tenth exactly on (220, 120)
    // because step / kSteps reaches 1.
    constexpr int kSteps = 10;
    x.fakeMotion(display, kCurrentScreen, fromX, fromY, CurrentTime);
    x.fakeButton(display, Button1, True, CurrentTime);
    x.sync(display, False);
    for (int step = 1; step <= kSteps; ++step) {
        // The window manager takes the move over only after the press.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        x.fakeMotion(display, kCurrentScreen, fromX + (toX - fromX) * step / kSteps,
                     fromY + (toY - fromY) * step / kSteps, CurrentTime);
        x.sync(display, False);
    }
    // The release also waits 30 ms after the last motion, as each motion waited after the one
    // before.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    x.fakeButton(display, Button1, False, CurrentTime);
    x.sync(display, False);
    return true;
}

// Key and modifier are keysym names; a name with no keycode on this server fails before any event
// is sent, so no key is left held down.
bool XClient::pressKey(const char *keyName, const char *modifier)
{
    Library &x = *library_;
    if (!display_ || !x.fakeMotion)
        return false;
    Display *display = static_cast<Display *>(display_);
    const KeyCode code = x.keysymToKeycode(display, x.stringToKeysym(keyName));
    const KeyCode held = modifier ? x.keysymToKeycode(display, x.stringToKeysym(modifier)) : 0;
    if (code == 0 || (modifier && held == 0))
        return false;
    // The modifier goes down before the key and up after it, so the server sees the key pressed
    // while the modifier is held.
    if (held)
        x.fakeKey(display, held, True, CurrentTime);
    x.fakeKey(display, code, True, CurrentTime);
    x.fakeKey(display, code, False, CurrentTime);
    if (held)
        x.fakeKey(display, held, False, CurrentTime);
    x.sync(display, False);
    return true;
}

#else

// Empty, so that the unique_ptr to Library can still be destroyed in this build.
struct XClient::Library {};

// Without X11 headers the client never connects: failure_ says why, and every method below reports
// false, empty or nullopt.
XClient::XClient(const std::string &)
    : failure_("this build had no X11 headers")
{
}
XClient::~XClient() = default;
bool XClient::connected() const
{
    return false;
}
bool XClient::makesInput() const
{
    return false;
}
std::optional<unsigned long> XClient::ownerOf(unsigned long)
{
    return std::nullopt;
}
std::optional<XClient::Placement> XClient::findWindow(unsigned long, const std::string &, pid_t)
{
    return std::nullopt;
}
std::optional<XClient::Placement> XClient::placementOf(unsigned long)
{
    return std::nullopt;
}
std::vector<unsigned long> XClient::numbers(unsigned long, const char *)
{
    return {};
}
std::string XClient::windowClass(unsigned long)
{
    return "";
}
bool XClient::windowManagerRuns()
{
    return false;
}
bool XClient::waitUntilWindowsAreManaged(std::chrono::milliseconds)
{
    return false;
}
bool XClient::drag(int, int, int, int)
{
    return false;
}
std::optional<XClient::Placement> XClient::waitForWindow(const std::string &, pid_t,
                                                         std::chrono::milliseconds)
{
    return std::nullopt;
}
bool XClient::requestClose(unsigned long)
{
    return false;
}
bool XClient::giveFocus(unsigned long)
{
    return false;
}
bool XClient::click(int, int)
{
    return false;
}
bool XClient::pressKey(const char *, const char *)
{
    return false;
}

#endif

} // namespace os2::test
