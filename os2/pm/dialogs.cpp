// Dialogs from templates: WinLoadDlg (modeless), WinDlgBox (modal) and
// their helpers.
//
// A template's first item is the frame, the others its controls; positions
// are in dialog units from the parent's lower-left corner. The frame is
// created hidden, then each control (control data and presentation
// parameters passed on, owner the frame), then the dialog procedure gets
// WM_INITDLG with the creation data, and only then is the dialog shown when
// its template says WS_VISIBLE.
#include <os2.h>

#include <cstring>

#include "base/diagnostics.h"
#include "display/unanswered_dialog.h"
#include "pm/dialog.h"
#include "pm/dialog_units.h"
#include "pm/controls/frame.h"
#include "pm/focus.h"
#include "pm/message_box.h"
#include "pm/message_queue.h"
#include "pm/program_resources.h"
#include "pm/window_system.h"

namespace os2::pm {

namespace {

// A PRESPARAMS block built from a template item's list of colours.
class PresentationParameters {
public:
    explicit PresentationParameters(const DLGITEMRES &item)
    {
        if (item.pPresParams == nullptr || item.cPresParams == 0)
            return;
        bytes_.assign(sizeof(ULONG) + item.cPresParams * sizeof(PARAM), 0);
        const ULONG recordBytes = item.cPresParams * static_cast<ULONG>(sizeof(PARAM));
        std::memcpy(bytes_.data(), &recordBytes, sizeof recordBytes);
        BYTE *at = bytes_.data() + sizeof(ULONG);
        for (ULONG i = 0; i < item.cPresParams; ++i, at += sizeof(PARAM)) {
            PARAM param{};
            param.id = item.pPresParams[i].id;
            param.cb = sizeof param.ab;
            std::memcpy(param.ab, &item.pPresParams[i].value, sizeof param.ab);
            std::memcpy(at, &param, sizeof param);
        }
    }

    PVOID get() { return bytes_.empty() ? nullptr : bytes_.data(); }

private:
    std::vector<BYTE> bytes_;
};

HWND createItem(HWND parent, HWND owner, const DLGITEMRES &item, ULONG style,
                HWND insertBehind, PVOID controlData, LONG extraHeight = 0)
{
    const PixelRect rect = dialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    PresentationParameters presParams(item);
    return WinCreateWindow(parent, item.pszClass, item.pszText, style, rect.x, rect.y, rect.cx,
                           rect.cy + extraHeight, owner, insertBehind, item.id, controlData,
                           presParams.get());
}

// Template controls are placed from the frame's lower-left corner, and a
// template gives them room up to nearly its top edge: with our system font
// and title bar, the title row would cover the top of a dialog's text. A
// titled frame therefore grows by its title row, above the controls.
LONG titleRowHeight(const DLGITEMRES &frameItem)
{
    const RECTL nominal{0, 0, 1024, 768};
    const RECTL row =
        controls::frameLayout(nominal, frameItem.flStyle, frameItem.flCreateFlags).titleRow;
    return row.yTop > row.yBottom ? row.yTop - row.yBottom : 0;
}

HWND createDialog(HWND parent, HWND owner, PFNWP dialogProcedure,
                  const DLGTEMPLATERES &dialogTemplate, PVOID createParams)
{
    if (dialogTemplate.cItems == 0 || dialogTemplate.pItems == nullptr)
        return NULLHANDLE;
    const DLGITEMRES &frameItem = dialogTemplate.pItems[0];
    FRAMECDATA frameData{};
    frameData.cb = sizeof frameData;
    frameData.flCreateFlags = frameItem.flCreateFlags;
    const bool builtInFrame = classKey(frameItem.pszClass) == classKey(WC_FRAME);
    PVOID frameControlData =
        builtInFrame ? static_cast<PVOID>(&frameData) : const_cast<void *>(frameItem.pCtlData);
    const HWND frame = createItem(parent, owner, frameItem, frameItem.flStyle & ~WS_VISIBLE,
                                  HWND_TOP, frameControlData,
                                  builtInFrame ? titleRowHeight(frameItem) : 0);
    if (frame == NULLHANDLE) {
        os2::diagnostic("dialog %lu: its frame could not be created",
                        static_cast<unsigned long>(dialogTemplate.id));
        return NULLHANDLE;
    }
    makeDialog(frame, dialogProcedure);

    // Each control goes below the ones before it, so that the template's
    // order is the z-order from the top and with it the tab order.
    for (ULONG i = 1; i < dialogTemplate.cItems; ++i) {
        const DLGITEMRES &item = dialogTemplate.pItems[i];
        const HWND control = createItem(frame, frame, item, item.flStyle, HWND_BOTTOM,
                                        const_cast<void *>(item.pCtlData));
        if (control == NULLHANDLE) {
            os2::diagnostic("dialog %lu: control %lu could not be created",
                            static_cast<unsigned long>(dialogTemplate.id),
                            static_cast<unsigned long>(item.id));
            WinDestroyWindow(frame);
            return NULLHANDLE;
        }
    }
    if (!initialiseDialog(frame, createParams))
        return NULLHANDLE;
    if (frameItem.flStyle & WS_VISIBLE)
        WinShowWindow(frame, TRUE);
    return frame;
}

bool isDismissed(HWND dialog, ULONG &result)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(dialog);
    if (!window || !window->dialog)
        return true;
    result = window->dialog->result;
    return window->dialog->dismissed;
}

// The thread has nothing more to do for the dialog: what others sent has
// run, and nothing is queued or waits to be painted. A dialog procedure that
// answers itself has done so by then.
bool nothingLeftToDo(HWND dialog)
{
    runSentMessages();
    ULONG result = 0;
    return !messagesWaiting() && !isDismissed(dialog, result);
}

HWND firstTabStop(HWND dialog)
{
    for (HWND item : dialogItems(dialog)) {
        const ULONG style = WinQueryWindowULong(item, QWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            return item;
    }
    return NULLHANDLE;
}

} // namespace

void makeDialog(HWND frame, PFNWP dialogProcedure)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(frame);
    if (!window)
        return;
    auto dialog = std::make_shared<DialogState>();
    dialog->classProcedure = window->procedure;
    window->dialog = std::move(dialog);
    window->procedure = dialogProcedure ? dialogProcedure : WinDefDlgProc;
}

bool initialiseDialog(HWND dialog, PVOID createParams)
{
    const HWND focus = firstTabStop(dialog);
    const MRESULT placedFocus =
        WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(focus), MPFROMP(createParams));
    if (!windowExists(dialog))
        return false;
    if (placedFocus == nullptr)
        setFocus(focus != NULLHANDLE ? focus : dialog);
    return true;
}

std::vector<HWND> dialogItems(HWND dialog)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(dialog);
    if (!window)
        return {};
    return std::vector<HWND>(window->children.rbegin(), window->children.rend());
}

ULONG processDialog(HWND dialog, Unanswered unanswered)
{
    const ThreadState &thread = currentThread();
    if (!thread.queue) {
        os2::diagnostic("WinDlgBox: the calling thread has no message queue");
        WinDestroyWindow(dialog);
        return DID_ERROR;
    }
    const HWND owner = WinQueryWindow(dialog, QW_OWNER);
    const bool disableOwner = owner != NULLHANDLE && WinIsWindowEnabled(owner);
    if (disableOwner)
        WinEnableWindow(owner, FALSE);
    WinShowWindow(dialog, TRUE);
    activate(dialog);

    ULONG result = DID_ERROR;
    QMSG message{};
    while (!isDismissed(dialog, result)) {
        if (unanswered == Unanswered::Refused && !someoneAnswers() && nothingLeftToDo(dialog)) {
            os2::display::explainUnansweredDialog(dialog);
            result = DID_ERROR;
            break;
        }
        if (!WinGetMsg(thread.hab, &message, NULLHANDLE, 0, 0)) {
            WinPostMsg(NULLHANDLE, WM_QUIT, message.mp1, message.mp2);
            result = DID_ERROR;
            break;
        }
        WinDispatchMsg(thread.hab, &message);
    }

    if (disableOwner)
        WinEnableWindow(owner, TRUE);
    if (windowExists(dialog))
        WinDestroyWindow(dialog);
    if (owner != NULLHANDLE && WinIsWindowVisible(owner))
        activate(owner);
    return result;
}

} // namespace os2::pm

using namespace os2::pm;

extern "C" HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                                    HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
    const DLGTEMPLATERES *dialogTemplate = findDialog(hmod, idDlg);
    if (dialogTemplate == nullptr) {
        os2::diagnostic("WinLoadDlg: dialog %lu is not among the resources",
                        static_cast<unsigned long>(idDlg));
        return NULLHANDLE;
    }
    return createDialog(hwndParent, hwndOwner, pfnDlgProc, *dialogTemplate, pCreateParams);
}

extern "C" ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                                    HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
    const HWND dialog = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (dialog == NULLHANDLE)
        return DID_ERROR;
    return processDialog(dialog, Unanswered::Refused);
}

// Ends a dialog with a result: a modal dialog's loop returns it, a
// modeless dialog is only hidden.
extern "C" BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwndDlg);
    if (!window || !window->dialog)
        return FALSE;
    window->dialog->dismissed = true;
    window->dialog->result = usResult;
    const bool otherThread = window->queue != currentThread().queue;
    lock.unlock();
    WinShowWindow(hwndDlg, FALSE);
    // The dialog's own thread may be asleep in its loop.
    if (otherThread)
        WinPostMsg(hwndDlg, WM_NULL, nullptr, nullptr);
    return TRUE;
}

extern "C" BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    const HWND item = WinWindowFromID(hwndDlg, idItem);
    return item != NULLHANDLE ? WinSetWindowText(item, pszText) : FALSE;
}

extern "C" MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1,
                                              MPARAM mp2)
{
    const HWND item = WinWindowFromID(hwndDlg, idItem);
    return item != NULLHANDLE ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}
