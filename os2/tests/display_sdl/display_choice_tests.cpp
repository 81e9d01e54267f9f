/*
 * Checks how display::startDisplay picks native SDL windows or headless rendering from
 * OS2_DISPLAY, DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER. Each case runs in a ForkedProgram, so
 * PM and the display start afresh under that environment alone. The child's exit code tells which
 * backend started, and its standard error and diagnostic output land in a report file. The test
 * compares the start of that file with the expected message. A second test starts SDL's Wayland
 * driver against a seat-less compositor, where it crashes, and expects the program to survive it.
 */
#include <gtest/gtest.h>

#include <os2.h>

#include "display/display.h"
#include "forked_program.h"
#include "tests/support/scratch_directory.h"
#include "seatless_compositor.h"

namespace os2::test {
namespace {

// Exit codes kept apart from 1, the status an sdl request ends with when no window can open.
constexpr int kHeadless = 7;
constexpr int kNative = 8;
// Display numbers that -displayfd servers never reach in a test run.
const char *const kMissingDisplay = ":4093";

// WinInitialize comes first; the backend startDisplay returns becomes the child's exit code.
int startPmAndReportTheBackend()
{
    WinInitialize(0);
    return display::startDisplay() == display::Backend::Native ? kNative : kHeadless;
}

struct ChoiceCase {
    const char *sentence;
    const char *requested;  // OS2_DISPLAY; nullptr: unset
    const char *x11Display; // DISPLAY; nullptr: unset
    const char *videoDriver; // SDL_VIDEODRIVER; nullptr: unset
    int exitCode;
    const char *report; // what the layer says, from the start; "" for nothing
};

// Each of the seven cases gives the environment, the exit code and the report's expected start.
const ChoiceCase kChoices[] = {
    {"auto with no display named runs headless without a word", nullptr, nullptr, nullptr, kHeadless,
     ""},
    {"auto with a display that cannot be reached runs headless without a word", "auto",
     kMissingDisplay, nullptr, kHeadless, ""},
    {"sdl with no display named says so and ends with status 1", "sdl", nullptr, nullptr, 1,
     "OS2_DISPLAY=sdl: no window can be opened: neither DISPLAY nor WAYLAND_DISPLAY names a "
     "display\n"},
    {"sdl with a display that cannot be reached says what SDL found and ends with status 1", "sdl",
     kMissingDisplay, nullptr, 1, "OS2_DISPLAY=sdl: no window can be opened: x11: "},
    // SDL's drivers that draw into memory start anywhere; they are no display.
    {"sdl with SDL's offscreen driver asked for says no window can be opened", "sdl",
     kMissingDisplay, "offscreen", 1, "OS2_DISPLAY=sdl: no window can be opened: "},
    {"sdl with SDL's dummy driver asked for says no window can be opened", "sdl", kMissingDisplay,
     "dummy", 1, "OS2_DISPLAY=sdl: no window can be opened: "},
    {"auto with SDL's offscreen driver asked for runs headless", "auto", kMissingDisplay,
     "offscreen", kHeadless, ""},
};

TEST(DisplayChoice, FollowsOs2DisplayAndWhatTheEnvironmentOffers)
{
    for (const ChoiceCase &choice : kChoices) {
        SCOPED_TRACE(choice.sentence);
        // A fresh scratch directory per case keeps one case's report out of the next.
        ScratchDirectory scratch;
        const std::string report = scratch.path("report");
        // Turns a null field into "unset" for the child's environment.
        auto optional = [](const char *value) {
            return value ? std::optional<std::string>(value) : std::nullopt;
        };
        // WAYLAND_DISPLAY and OS2_AUTOMATION are always unset, so the desktop the tests run from
        // cannot change the choice.
        ForkedProgram program(startPmAndReportTheBackend,
                              {{"OS2_DISPLAY", optional(choice.requested)},
                               {"DISPLAY", optional(choice.x11Display)},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"SDL_VIDEODRIVER", optional(choice.videoDriver)},
                               {"OS2_AUTOMATION", std::nullopt}},
                              report);
        // A child still running after 20 s is killed; exitCode then gives -1, which no case
        // expects.
        EXPECT_EQ(exitCode(program.wait(std::chrono::seconds(20))), choice.exitCode);
        const std::string said = readFile(report);
        if (*choice.report == '\0') {
            EXPECT_EQ(said, "");
        } else if (display::nativeBackendBuilt()) {
            EXPECT_EQ(said.substr(0, std::string(choice.report).size()), choice.report) << said;
        } else {
            EXPECT_NE(said.find("this build has no native window backend"), std::string::npos)
                << said;
        }
    }
}

// SDL's Wayland driver crashes while it starts where the compositor offers
// no input seat; that costs the program its windows, never its life.
TEST(DisplayChoice, AWaylandStartThatCrashesLeavesTheProgramRunning)
{
    if (!display::nativeBackendBuilt())
        GTEST_SKIP() << "this build has no native window backend";
    SeatlessCompositor compositor;
    if (!compositor.running())
        GTEST_SKIP() << "no seat-less Wayland compositor: " << compositor.failure();
    const struct {
        const char *sentence;
        const char *requested;
        int exitCode;
        const char *report;
    } cases[] = {
        {"sdl says that the display library crashed and ends with status 1", "sdl", 1,
         "OS2_DISPLAY=sdl: no window can be opened: wayland: the display library ended with "},
        {"auto runs headless", "auto", kHeadless, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentence);
        ScratchDirectory scratch;
        const std::string report = scratch.path("report");
        // XDG_RUNTIME_DIR points at the compositor's folder because Wayland clients look up the
        // socket name there.
        ForkedProgram program(startPmAndReportTheBackend,
                              {{"OS2_DISPLAY", std::string(c.requested)},
                               {"DISPLAY", std::nullopt},
                               {"WAYLAND_DISPLAY", std::string(SeatlessCompositor::kSocket)},
                               {"XDG_RUNTIME_DIR", compositor.runtimeFolder()},
                               {"SDL_VIDEODRIVER", std::nullopt},
                               {"OS2_AUTOMATION", std::nullopt}},
                              report);
        EXPECT_EQ(exitCode(program.wait(std::chrono::seconds(20))), c.exitCode);
        // The system's own SDL may print lines of its decoration library
        // before the report.
        const std::string said = readFile(report);
        // The auto case expects an empty report, and find of an empty string always succeeds, so
        // only its exit code is checked.
        EXPECT_NE(said.find(c.report), std::string::npos) << said;
    }
}

} // namespace
} // namespace os2::test
