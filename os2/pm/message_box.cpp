// WinMessageBox: a modal dialog built in code, centred on the screen: a
// frame with a title bar that carries the caption, the icon, the text
// wrapped at word boundaries in a static control sized to fit, and a
// centred row of push buttons in PM's order with the default one marked.
// It is application-modal: its owner is disabled while it is up, and the
// thread's other windows keep getting their messages.
//
// Headless with no automation script to answer it, nothing is shown: the
// caption and the text go to the diagnostic handle as "<caption>: <text>"
// (followed, for a box that offers a choice, by "<caption>: answered
// <button>") and the default button's MBID is returned at once.
#include <os2.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/diagnostics.h"
#include "base/system_calls.h"
#include "display/display.h"
#include "gpi/fonts.h"
#include "gpi/surface.h"
#include "pm/controls/draw_text.h"
#include "pm/controls/frame.h"
#include "pm/controls/look.h"
#include "pm/controls/titlebar.h"
#include "pm/dialog.h"
#include "pm/dialog_units.h"
#include "pm/focus.h"
#include "pm/message_box.h"
#include "pm/message_box_icon.h"
#include "pm/window_system.h"

namespace os2::pm {

namespace {

constexpr PCSZ kIconClass = "os2.pm.MessageBoxIcon";
constexpr ULONG kButtonSetMask = 0x000F;
constexpr ULONG kDefaultButtonMask = 0x0F00;
constexpr ULONG kHandledStyles = kButtonSetMask | 0x00F0 | kDefaultButtonMask | MB_SYSTEMMODAL |
                                 MB_MOVEABLE;
constexpr LONG kMaximumTextColumns = 60; // average characters before the text wraps
constexpr LONG kButtonHeightUnits = 14;  // dialog units, as in the usual templates

struct Button {
    const char *label;
    USHORT id;
};

// The buttons of each MB_ button set, in PM's order; indexed by the set.
constexpr Button kOk{"OK", MBID_OK}, kCancel{"Cancel", MBID_CANCEL}, kAbort{"Abort", MBID_ABORT},
    kRetry{"Retry", MBID_RETRY}, kIgnore{"Ignore", MBID_IGNORE}, kYes{"Yes", MBID_YES},
    kNo{"No", MBID_NO}, kEnter{"Enter", MBID_ENTER};
constexpr Button kButtonSets[][3] = {
    {kOk},         {kOk, kCancel},      {kRetry, kCancel}, {kAbort, kRetry, kIgnore},
    {kYes, kNo},   {kYes, kNo, kCancel}, {kCancel},        {kEnter},
    {kEnter, kCancel},
};

bool buttonsFor(ULONG style, std::vector<Button> &buttons)
{
    const ULONG set = style & kButtonSetMask;
    if (set >= sizeof kButtonSets / sizeof kButtonSets[0])
        return false;
    for (const Button &button : kButtonSets[set]) {
        if (button.label != nullptr)
            buttons.push_back(button);
    }
    return true;
}

size_t defaultButtonIndex(ULONG style, size_t count)
{
    const size_t index = (style & kDefaultButtonMask) >> 8;
    return index < count ? index : 0;
}

// --- Scripted answers and boxes that wait for them -----------------------

struct WaitingBox {
    HWND hwnd;
    std::string caption;
    std::string text;
    const char *defaultLabel;
    USHORT defaultId;
    size_t buttonCount;
};

struct Answering {
    std::mutex mutex;
    bool scripted = false;
    std::vector<WaitingBox> waiting;
};

Answering &answering()
{
    static auto *state = new Answering;
    return *state;
}

void report(const std::string &caption, const std::string &text, const char *answer,
            size_t buttonCount)
{
    std::string lines = caption + ": " + text + "\n";
    if (buttonCount > 1)
        lines += caption + ": answered " + answer + "\n";
    if (const int handle = diagnosticHandle(); handle >= 0)
        writeAll(handle, lines.data(), lines.size());
}

// False when the script ended meanwhile: the caller answers the box itself.
bool addWaitingBox(const WaitingBox &box)
{
    if (display::startDisplay() != display::Backend::Headless)
        return true;
    Answering &state = answering();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.scripted)
        return false;
    state.waiting.push_back(box);
    return true;
}

void removeWaitingBox(HWND hwnd)
{
    Answering &state = answering();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.waiting.erase(std::remove_if(state.waiting.begin(), state.waiting.end(),
                                       [hwnd](const WaitingBox &box) { return box.hwnd == hwnd; }),
                        state.waiting.end());
}

// --- The icon window -------------------------------------------------------

// The system icon size: it grows with the display's scale.
LONG iconSize()
{
    return WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
}

void paintIcon(HWND hwnd)
{
    const auto icon = static_cast<MessageIcon>(WinQueryWindowULong(hwnd, QWL_USER));
    controls::look::Painting painting(hwnd);
    const HPS hps = painting.hps();
    controls::look::fillRect(hps, painting.window(), controls::look::kFace);
    const LONG size = iconSize();
    const std::vector<uint32_t> shape = messageIconShape(icon, size);
    gpi::drawImage(hps, 0, 0, size, size, shape.data());

    const char sign = messageIconSign(icon);
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    const LONG signHeight =
        metrics.lLowerCaseAscent > 0 ? metrics.lLowerCaseAscent : metrics.lMaxAscender * 3 / 4;
    const LONG width = gpi::systemTextWidth(&sign, 1);
    // The warning sign sits lower, in the wide part of the triangle.
    const LONG lift = icon == MessageIcon::Warning ? -controls::look::px(3) : 0;
    POINTL at{(size - width) / 2, (size - signHeight) / 2 + lift};
    controls::look::useRgbColors(hps);
    GpiSetColor(hps, static_cast<LONG>(messageIconSignColor(icon)));
    GpiCharStringAt(hps, &at, 1, &sign);
    at.x += controls::look::px(1); // a second stroke makes the sign bold
    GpiCharStringAt(hps, &at, 1, &sign);
}

MRESULT EXPENTRY iconWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        paintIcon(hwnd);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// --- The dialog ------------------------------------------------------------

// QWL_USER of the box: the button that Escape and WM_CLOSE press, the one
// that changes least (Cancel, else No); a box without either ignores them,
// as a question that must be answered.
MRESULT EXPENTRY messageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND) {
        const USHORT id = SHORT1FROMMP(mp1);
        if (id != DID_CANCEL) {
            WinDismissDlg(hwnd, id);
            return nullptr;
        }
        const ULONG escapeId = WinQueryWindowULong(hwnd, QWL_USER);
        if (escapeId != 0)
            WinDismissDlg(hwnd, escapeId);
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Escape answers with Cancel where the box has it, else with No: the answer
// that leaves things as they are. 0: the box has neither.
ULONG escapeButtonId(const std::vector<Button> &buttons)
{
    for (const USHORT least : {USHORT(MBID_CANCEL), USHORT(MBID_NO)}) {
        if (std::any_of(buttons.begin(), buttons.end(),
                        [&](const Button &button) { return button.id == least; }))
            return least;
    }
    return 0;
}

struct TextBlock {
    LONG width;
    LONG height;
};

// The text's size when wrapped as the static control will wrap it.
TextBlock measureText(const std::string &text)
{
    const LONG limit = kMaximumTextColumns * gpi::systemFontMetrics().lAveCharWidth;
    const LONG length = static_cast<LONG>(text.size());
    LONG widest = 0;
    for (LONG at = 0; at < length;) {
        const controls::TextLine line =
            controls::nextTextLine(text.data() + at, length - at, limit,
                                   controls::Wrap::AtWordBoundaries);
        widest = std::max(widest, gpi::systemTextWidth(text.data() + at, line.drawCount));
        at += line.used;
    }
    LONG lines = 0;
    for (LONG at = 0; at < length; ++lines)
        at += controls::nextTextLine(text.data() + at, length - at, std::max<LONG>(widest, 1),
                                     controls::Wrap::AtWordBoundaries)
                  .used;
    return {std::max<LONG>(widest, 1), std::max<LONG>(lines, 1) * controls::textLineHeight()};
}

HWND createBox(HWND owner, const std::string &text, const std::string &caption, ULONG id,
               MessageIcon icon, const std::vector<Button> &buttons, size_t defaultIndex)
{
    const LONG charWidth = gpi::systemFontMetrics().lAveCharWidth;
    const LONG margin = 2 * charWidth;
    const TextBlock textBlock = measureText(text);
    const LONG iconSide = icon == MessageIcon::None ? 0 : iconSize();
    const LONG iconWidth = icon == MessageIcon::None ? 0 : iconSide + margin;
    const LONG bodyHeight = std::max(textBlock.height, iconSide);

    LONG buttonWidth = 10 * charWidth;
    for (const Button &button : buttons)
        buttonWidth = std::max(buttonWidth, gpi::systemTextWidth(button.label,
                                                                 std::strlen(button.label)) +
                                                4 * charWidth);
    const LONG buttonHeight = dialogUnitsToPixels(0, 0, 0, kButtonHeightUnits).cy;
    const LONG gap = margin;
    const LONG rowWidth = static_cast<LONG>(buttons.size()) * (buttonWidth + gap) - gap;

    const LONG clientWidth = std::max(iconWidth + textBlock.width, rowWidth) + 2 * margin;
    const LONG clientHeight = 3 * margin + bodyHeight + buttonHeight;
    const LONG border = controls::look::px(controls::kDialogBorderWidth);
    const LONG width = clientWidth + 2 * border;
    const LONG height = clientHeight + 2 * border + controls::titleBarHeight();

    FRAMECDATA frameData{};
    frameData.cb = sizeof frameData;
    frameData.flCreateFlags = FCF_TITLEBAR;
    const HWND frame = WinCreateWindow(
        HWND_DESKTOP, WC_FRAME, caption.c_str(), FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS,
        (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - width) / 2,
        (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - height) / 2, width, height, owner,
        HWND_TOP, id, &frameData, nullptr);
    if (frame == NULLHANDLE)
        return NULLHANDLE;
    makeDialog(frame, messageBoxProc);
    // The title bar may have been made before the frame knew its text.
    WinSetWindowText(frame, caption.c_str());
    WinSetWindowULong(frame, QWL_USER, escapeButtonId(buttons));

    const LONG bodyTop = border + 2 * margin + buttonHeight + bodyHeight;
    if (icon != MessageIcon::None) {
        const HWND iconWindow =
            WinCreateWindow(frame, kIconClass, "", WS_VISIBLE, border + margin,
                            bodyTop - iconSide, iconSide, iconSide, frame, HWND_BOTTOM, 0,
                            nullptr, nullptr);
        WinSetWindowULong(iconWindow, QWL_USER, static_cast<ULONG>(icon));
    }
    WinCreateWindow(frame, WC_STATIC, text.c_str(),
                    WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                    border + margin + iconWidth, bodyTop - textBlock.height, textBlock.width,
                    textBlock.height, frame, HWND_BOTTOM, 0, nullptr, nullptr);
    LONG x = border + (clientWidth - rowWidth) / 2;
    HWND defaultButton = NULLHANDLE;
    for (size_t i = 0; i < buttons.size(); ++i, x += buttonWidth + gap) {
        const ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON |
                            (i == defaultIndex ? BS_DEFAULT : 0);
        const HWND button =
            WinCreateWindow(frame, WC_BUTTON, buttons[i].label, style, x, border + margin,
                            buttonWidth, buttonHeight, frame, HWND_BOTTOM, buttons[i].id,
                            nullptr, nullptr);
        if (i == defaultIndex)
            defaultButton = button;
    }
    setFocus(defaultButton != NULLHANDLE ? defaultButton : frame);
    return frame;
}

// PM lets a message box be shown from a thread without a queue only when
// nothing is shown; here the thread gets one for as long as the box is up
// (the exit list of a program may report its last error this way).
class TemporaryQueue {
public:
    TemporaryQueue()
    {
        ThreadState &thread = currentThread();
        if (thread.queue)
            return;
        if (thread.hab == NULLHANDLE)
            hab_ = WinInitialize(0);
        queue_ = WinCreateMsgQueue(thread.hab, 0);
    }
    ~TemporaryQueue()
    {
        if (queue_ != NULLHANDLE)
            WinDestroyMsgQueue(queue_);
        if (hab_ != NULLHANDLE)
            WinTerminate(hab_);
    }
    TemporaryQueue(const TemporaryQueue &) = delete;
    TemporaryQueue &operator=(const TemporaryQueue &) = delete;

private:
    HAB hab_ = NULLHANDLE;
    HMQ queue_ = NULLHANDLE;
};

} // namespace

// On a real display or a terminal a user answers; headless, only a script
// can.
bool someoneAnswers()
{
    if (display::startDisplay() != display::Backend::Headless)
        return true;
    Answering &state = answering();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.scripted;
}

void registerMessageBoxClasses()
{
    WinRegisterClass(NULLHANDLE, kIconClass, iconWindowProc, 0, 4);
}

void setScriptAnswersMessageBoxes(bool scripted)
{
    Answering &state = answering();
    std::vector<WaitingBox> unanswered;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.scripted = scripted;
        if (!scripted)
            unanswered.swap(state.waiting);
    }
    for (const WaitingBox &box : unanswered) {
        if (!WinIsWindowVisible(box.hwnd))
            continue; // already answered, on its way out
        report(box.caption, box.text, box.defaultLabel, box.buttonCount);
        WinPostMsg(box.hwnd, WM_COMMAND, MPFROMSHORT(box.defaultId),
                   MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    }
}

} // namespace os2::pm

using namespace os2::pm;

extern "C" ULONG APIENTRY WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                        ULONG idWindow, ULONG flStyle)
{
    std::vector<Button> buttons;
    if (!buttonsFor(flStyle, buttons)) {
        os2::diagnostic("WinMessageBox: button style 0x%lx is not supported",
                        static_cast<unsigned long>(flStyle & kButtonSetMask));
        return MBID_ERROR;
    }
    if (flStyle & ~kHandledStyles)
        os2::diagnostic("WinMessageBox: styles 0x%lx are not supported and are left out",
                        static_cast<unsigned long>(flStyle & ~kHandledStyles));
    const std::string text = pszText ? pszText : "";
    const std::string caption = pszCaption ? pszCaption : "Error";
    const size_t defaultIndex = defaultButtonIndex(flStyle, buttons.size());
    const Button &defaultButton = buttons[defaultIndex];
    if (!someoneAnswers()) {
        report(caption, text, defaultButton.label, buttons.size());
        return defaultButton.id;
    }

    TemporaryQueue queue;
    const HWND owner = windowExists(hwndOwner) ? hwndOwner : NULLHANDLE;
    const HWND box = createBox(owner, text, caption, idWindow, messageIconOf(flStyle), buttons,
                               defaultIndex);
    if (box == NULLHANDLE)
        return MBID_ERROR;
    if (!addWaitingBox({box, caption, text, defaultButton.label, defaultButton.id,
                        buttons.size()})) {
        report(caption, text, defaultButton.label, buttons.size());
        WinPostMsg(box, WM_COMMAND, MPFROMSHORT(defaultButton.id),
                   MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    }
    const ULONG result = processDialog(box, Unanswered::Waits);
    removeWaitingBox(box);
    return result;
}
