/*
 * ErrorMessage loads a string-table message, fills its inserts through the substitution window and
 * shows it in an error box over the desktop. Log formats a line into the shared sourcebuf and
 * writes it to the log handle.
 */
#include "tolvane/messages.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "resource_ids.h"
#include "tolvane/globals.h"

static char messageText[TEXTBUFSIZE];
static char messageResult[TEXTBUFSIZE];

ULONG ErrorMessage(USHORT msgId, USHORT count, ...)
{
    HAB hab = WinQueryAnchorBlock(hwndSubStr);
    PSZ inserts[MAX_MESSAGE_INSERTS] = {0};
    va_list args;
    va_start(args, count);
    // Strings beyond MAX_MESSAGE_INSERTS are not read; inserts not given stay null.
    for (USHORT i = 0; i < count && i < MAX_MESSAGE_INSERTS; i++)
        inserts[i] = va_arg(args, PSZ);
    va_end(args);

    LONG length = WinLoadString(hab, hmod, msgId, sizeof(messageText), messageText);
    if (length > 0) {
        messageText[length] = '\0';
        // The substitution window reads the inserts through its window pointer, so the pointer
        // must be set before substituting; it points into this call's stack.
        WinSetWindowPtr(hwndSubStr, 0, inserts);
        length = WinSubstituteStrings(hwndSubStr, messageText, sizeof(messageResult) - 1,
                                      messageResult);
        messageResult[length] = '\0';
    } else {
        length = WinLoadString(hab, hmod, IDMSG_RESOURCE_NOT_FOUND, sizeof(messageResult),
                               messageResult);
        if (length <= 0)
            strcpy(messageResult, "Resource not found");
    }
    return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, messageResult, title, 0,
                         MB_OK | MB_ERROR | MB_MOVEABLE);
}

void Log(const char *format, ...)
{
    if (hLog == NO_LOG)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(sourcebuf, sizeof(sourcebuf), format, args);
    va_end(args);

    const char *next = sourcebuf;
    ULONG remaining = strlen(sourcebuf);
    // A write may move fewer bytes than asked, so the rest is written again.
    while (remaining > 0) {
        ULONG written = 0;
        /* A write that reports success but moves nothing (a full disk)
           would otherwise never end the loop. */
        if (DosWrite(hLog, next, remaining, &written) != NO_ERROR || written == 0)
            break;
        next += written;
        remaining -= written;
    }
}
