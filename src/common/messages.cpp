#include "common/messages.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "common/globals.h"
#include "common/termination_state.h"
#include "resource_ids.h"

static char messageText[TEXTBUFSIZE];
static char messageResult[TEXTBUFSIZE];

/* Log formats into the shared sourcebuf, and after a signal the main
   thread's clean-up logs while the run thread may be logging too. The
   mutex is held only for formatting and writing, which wait for nothing
   that another thread of ours must do, and no signal handler logs. */
static HMTX hmtxLog;

ULONG LoadSystemMessage(APIRET rc, PCSZ pszInsert, PSZ text, ULONG cbText)
{
    PCHAR inserts[1] = {(PCHAR)pszInsert};
    ULONG length = 0;
    APIRET rcMessage = DosGetMessage(inserts, pszInsert != NULL ? 1 : 0, text, cbText,
                                     (USHORT)rc, SYSTEM_MESSAGE_FILE, &length);
    /* A text too long for the buffer is still the system's text, cut. */
    if ((rcMessage != NO_ERROR && rcMessage != ERROR_MR_MSG_TOO_LONG) || length == 0) {
        text[0] = '\0';
        return 0;
    }
    if (length > cbText - 1)
        length = cbText - 1;
    text[length] = '\0';
    return length;
}

void InitLog(void)
{
    DosCreateMutexSem(NULL, &hmtxLog, 0, FALSE);
}

LONG LoadResourceString(HAB hab, HMODULE hmodRes, ULONG id, PSZ buffer, LONG cbBuffer)
{
    if (cbBuffer <= 0)
        return 0;
    LONG length = WinLoadString(hab, hmodRes, id, cbBuffer, buffer);
    if (length < 0)
        length = 0;
    if (length >= cbBuffer)
        length = cbBuffer - 1;
    buffer[length] = '\0';
    return length;
}

LONG LoadMessage(HWND hwnd, USHORT msgId, PSZ buffer, ULONG cbBuffer)
{
    return LoadResourceString(WinQueryAnchorBlock(hwnd), hmod, msgId, buffer, (LONG)cbBuffer);
}

LONG SubstituteMessage(HWND hwnd, PCSZ text, PSZ *inserts, PSZ result, ULONG cbResult)
{
    /* The window answers each placeholder from the array in its word 0,
       which must stay alive until the substitution returns. */
    WinSetWindowPtr(hwnd, 0, inserts);
    LONG length = WinSubstituteStrings(hwnd, text, (LONG)cbResult - 1, result);
    if (length < 0)
        length = 0;
    if ((ULONG)length >= cbResult)
        length = (LONG)cbResult - 1;
    result[length] = '\0';
    return length;
}

ULONG ErrorMessage(USHORT msgId, ULONG count, ...)
{
    /* While the process ends after a signal, only the clean-up speaks. */
    if (SilencedByTermination())
        return MBID_ERROR;
    PSZ inserts[MAX_MESSAGE_INSERTS] = {0};
    va_list args;
    va_start(args, count);
    for (ULONG i = 0; i < count && i < MAX_MESSAGE_INSERTS; i++)
        inserts[i] = va_arg(args, PSZ);
    va_end(args);

    HWND hwnd = SubstitutionWindowAfterSignal();
    if (hwnd == NULLHANDLE)
        hwnd = hwndSubStr;
    if (LoadMessage(hwnd, msgId, messageText, sizeof(messageText)) > 0) {
        SubstituteMessage(hwnd, messageText, inserts, messageResult, sizeof(messageResult));
    } else if (LoadMessage(hwnd, IDMSG_RESOURCE_NOT_FOUND, messageResult,
                           sizeof(messageResult)) == 0) {
        strcpy(messageResult, "Resource not found");
    }
    return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, messageResult, title, 0,
                         MB_OK | MB_ERROR | MB_MOVEABLE);
}

void Log(const char *format, ...)
{
    if (hLog == NO_LOG)
        return;
    if (hmtxLog != NULLHANDLE)
        DosRequestMutexSem(hmtxLog, SEM_INDEFINITE_WAIT);
    va_list args;
    va_start(args, format);
    vsnprintf(sourcebuf, sizeof(sourcebuf), format, args);
    va_end(args);

    const char *next = sourcebuf;
    ULONG remaining = strlen(sourcebuf);
    while (remaining > 0) {
        ULONG written = 0;
        /* A write that reports success but moves nothing (a full disk)
           would otherwise never end the loop. */
        if (DosWrite(hLog, next, remaining, &written) != NO_ERROR || written == 0)
            break;
        next += written;
        remaining -= written;
    }
    if (hmtxLog != NULLHANDLE)
        DosReleaseMutexSem(hmtxLog);
}
