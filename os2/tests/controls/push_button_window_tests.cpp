/*
 * Drives real push-button windows through a ControlOwner fixture and checks the WM_COMMAND records
 * its owner collects and the pixels the button paints. commands() runs the posted messages before
 * reading the record, so a test can look both before and after a posted command is delivered.
 */
#include <gtest/gtest.h>

#include "control_windows.h"

namespace os2::test {
namespace {

constexpr RECTL kButtonRect{20, 10, 94, 36}; // 74 x 26
constexpr LONG kInsideX = 30;
constexpr LONG kInsideY = 13;

class PushButtonWindow : public ::testing::Test {
protected:
    HWND createButton(ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT)
    {
        return owner.createControl(WC_BUTTON, "OK", style, kButtonRect, DID_OK);
    }

    // The commands the owner received once the posted messages have run.
    std::vector<Event> commands()
    {
        owner.runPostedMessages();
        return owner.messages(WM_COMMAND);
    }

    ControlOwner owner;
};

TEST_F(PushButtonWindow, AClickPostsACommandToTheOwner)
{
    const HWND button = createButton();
    clickAt(button, kInsideX, kInsideY);
    // Read before commands() runs the queue: straight after the click the record must still be
    // empty.
    EXPECT_TRUE(owner.messages(WM_COMMAND).empty()) << "the command is posted, not sent";
    // TRUE in the high word marks a pointer click; the space-key test expects FALSE there.
    EXPECT_TRUE(matchesSequence(commands(), {{WM_COMMAND, kPosted, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)}}));
}

TEST_F(PushButtonWindow, ReleasingOutsideTheButtonIsNoClick)
{
    const HWND button = createButton();
    WinSendMsg(button, WM_BUTTON1DOWN, MPFROM2SHORT(kInsideX, kInsideY), nullptr);
    // x 200 lies past the button's 74-pixel width, so the release falls outside it.
    WinSendMsg(button, WM_BUTTON1UP, MPFROM2SHORT(200, kInsideY), nullptr);
    EXPECT_TRUE(commands().empty());
}

TEST_F(PushButtonWindow, SpaceClicksTheFocusedButton)
{
    const HWND button = createButton();
    WinSetFocus(HWND_DESKTOP, button);
    pressKey(button, VK_SPACE);
    // One command for a press and release, not from the pointer.
    EXPECT_TRUE(matchesSequence(commands(), {{WM_COMMAND, kPosted, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)}}));
}

TEST_F(PushButtonWindow, ADisabledButtonIgnoresClicksAndKeys)
{
    // Disabled from creation; after WinEnableWindow the same click must produce a command.
    const HWND button = createButton(WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON | BS_DEFAULT);
    clickAt(button, kInsideX, kInsideY);
    pressKey(button, VK_SPACE);
    EXPECT_TRUE(commands().empty());
    WinEnableWindow(button, TRUE);
    clickAt(button, kInsideX, kInsideY);
    EXPECT_TRUE(matchesSequence(commands(), {{WM_COMMAND, kPosted, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)}}))
        << "enabled again, it clicks";
}

TEST_F(PushButtonWindow, ThePressedLookLastsWhileTheMouseIsDown)
{
    const HWND button = createButton(WS_VISIBLE | BS_PUSHBUTTON);
    ControlOwner::paint(button);
    // (0, 13) is the left edge at mid-height: white while raised, 0x808080 while the button is
    // held down, and white again after release.
    const uint32_t raised = owner.pixel(button, 0, 13);
    WinSendMsg(button, WM_BUTTON1DOWN, MPFROM2SHORT(kInsideX, kInsideY), nullptr);
    ControlOwner::paint(button);
    const uint32_t pressed = owner.pixel(button, 0, 13);
    WinSendMsg(button, WM_BUTTON1UP, MPFROM2SHORT(kInsideX, kInsideY), nullptr);
    ControlOwner::paint(button);
    EXPECT_EQ(raised, 0xFFFFFFu);
    EXPECT_EQ(pressed, 0x808080u);
    EXPECT_EQ(owner.pixel(button, 0, 13), raised);
}

TEST_F(PushButtonWindow, OnlyPushButtonsAreCreated)
{
    const ULONG checkBox = 0x0001;
    // With this other button style no window comes back.
    EXPECT_EQ(createButton(WS_VISIBLE | checkBox), NULLHANDLE);
}

} // namespace
} // namespace os2::test
