#include "display/sdl_backend.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <future>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

#include "display/display.h"
#include "display/sdl_input.h"
#include "display/sdl_native_windows.h"
#include "display/sdl_video.h"

namespace os2::display {

namespace {

using Lock = std::unique_lock<std::mutex>;

// A caller of waitUntilShown is never held longer than this by a display
// that has stopped answering.
constexpr auto kShowLimit = std::chrono::seconds(5);

// Signals sent to the process are the program's business: they are
// delivered to its own threads, never to the display thread or the threads
// that SDL starts from it.
void keepProgramSignalsAway()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&signals, signal);
    // A lost X connection then shows as Xlib's error, not as a silent death.
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

class SdlBackend final : public DisplayBackend {
public:
    ~SdlBackend() override;
    bool start(std::string &failure);

    void windowsChanged() override;
    void waitUntilShown() override;
    void minimize(HWND topLevel) override;
    LONG scale() const override { return scale_; }

private:
    void run();
    void showChanges(sdl::NativeWindows &windows);
    void handleEvents(sdl::NativeWindows &windows);
    void pushWakeup();

    std::thread thread_;
    std::promise<bool> opened_;
    std::string failure_; // why the display could not be opened
    Uint32 wakeupEvent_ = 0;
    LONG scale_ = 1; // set before the display is reported open

    std::mutex mutex_;
    std::condition_variable announcement_;
    std::condition_variable shownChanged_;
    uint64_t announced_ = 0; // changes announced by PM
    uint64_t shown_ = 0;     // announcements that are on the screen
    bool wakeupPending_ = false;
    bool stopping_ = false;
    std::vector<HWND> toMinimize_;
};

bool SdlBackend::start(std::string &failure)
{
    std::future<bool> opened = opened_.get_future();
    thread_ = std::thread(&SdlBackend::run, this);
    if (opened.get())
        return true;
    thread_.join();
    failure = failure_;
    return false;
}

SdlBackend::~SdlBackend()
{
    if (!thread_.joinable())
        return;
    {
        Lock lock(mutex_);
        stopping_ = true;
    }
    announcement_.notify_one();
    pushWakeup();
    thread_.join();
}

void SdlBackend::run()
{
    keepProgramSignalsAway();
    if (!sdl::openVideo(failure_)) {
        opened_.set_value(false);
        return;
    }
    wakeupEvent_ = SDL_RegisterEvents(1);
    if (wakeupEvent_ == static_cast<Uint32>(-1)) {
        failure_ = "SDL has no event type left to wake the display with";
        SDL_Quit();
        opened_.set_value(false);
        return;
    }
    scale_ = nearestWholeScale(sdl::desktopScale());
    opened_.set_value(true);
    {
        sdl::NativeWindows windows;
        showChanges(windows);
    }
    SDL_Quit();
}

// Until the backend stops: waits for PM's announcements and for the real
// display's events, and brings the native windows up to date.
void SdlBackend::showChanges(sdl::NativeWindows &windows)
{
    uint64_t shown = 0;
    for (;;) {
        {
            Lock lock(mutex_);
            // With no window open, SDL would look for events every
            // millisecond; PM's announcements are then all there is.
            if (windows.empty())
                announcement_.wait(lock, [&] { return stopping_ || announced_ != shown; });
            if (stopping_)
                return;
        }
        if (!windows.empty())
            handleEvents(windows);
        uint64_t announced;
        {
            Lock lock(mutex_);
            if (stopping_)
                return;
            announced = announced_;
        }
        if (announced == shown)
            continue;
        windows.showViews(pm::visibleTopLevels());
        std::vector<HWND> toMinimize;
        {
            Lock lock(mutex_);
            toMinimize.swap(toMinimize_);
        }
        for (HWND hwnd : toMinimize)
            windows.minimize(hwnd);
        shown = announced;
        Lock lock(mutex_);
        shown_ = shown;
        shownChanged_.notify_all();
    }
}

// Waits for at least one event, then handles every one that is waiting.
void SdlBackend::handleEvents(sdl::NativeWindows &windows)
{
    SDL_Event event;
    if (!SDL_WaitEvent(&event))
        return;
    do {
        if (event.type == wakeupEvent_) {
            Lock lock(mutex_);
            wakeupPending_ = false;
        } else {
            sdl::handleEvent(event, windows);
        }
    } while (SDL_PollEvent(&event));
}

void SdlBackend::pushWakeup()
{
    SDL_Event event{};
    event.type = wakeupEvent_;
    if (SDL_PushEvent(&event) == 1)
        return;
    Lock lock(mutex_);
    wakeupPending_ = false; // the next announcement tries again
}

void SdlBackend::windowsChanged()
{
    bool wake;
    {
        Lock lock(mutex_);
        ++announced_;
        // One wake-up in SDL's queue is enough, however often PM paints.
        wake = !wakeupPending_;
        wakeupPending_ = true;
    }
    announcement_.notify_one();
    if (wake)
        pushWakeup();
}

void SdlBackend::minimize(HWND topLevel)
{
    {
        Lock lock(mutex_);
        toMinimize_.push_back(topLevel);
    }
    windowsChanged();
}

void SdlBackend::waitUntilShown()
{
    if (std::this_thread::get_id() == thread_.get_id())
        return;
    Lock lock(mutex_);
    const uint64_t target = announced_;
    shownChanged_.wait_for(lock, kShowLimit, [&] { return stopping_ || shown_ >= target; });
}

} // namespace

std::unique_ptr<DisplayBackend> makeSdlBackend(std::string &failure)
{
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->start(failure))
        return nullptr;
    return backend;
}

} // namespace os2::display
