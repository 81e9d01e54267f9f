/*
 * Every failure the user is told about goes through ErrorMessage; every
 * diagnostic line through Log, which does nothing without option L.
 */
#ifndef TOLVANE_MESSAGES_H
#define TOLVANE_MESSAGES_H

#include <os2.h>

#define MAX_MESSAGE_INSERTS 9
#define SYSTEM_MESSAGE_FILE "OSO001.MSG"

/* Shows message msgId of the string table in an error box captioned with
   the title, with %0.. filled from the count strings that follow. */
ULONG ErrorMessage(USHORT msgId, ULONG count, ...);

/* Loads string id of module hmodRes into buffer (cbBuffer bytes, always
   terminated, cut when longer); returns its length, 0 and an empty text
   when there is no such string. */
LONG LoadResourceString(HAB hab, HMODULE hmodRes, ULONG id, PSZ buffer, LONG cbBuffer);

/* Loads message msgId of the program's module into buffer (cbBuffer bytes,
   always terminated); returns its length, 0 when there is no such text. */
LONG LoadMessage(HWND hwnd, USHORT msgId, PSZ buffer, ULONG cbBuffer);

/* Fills the placeholders of text from inserts (the string for %n at index
   n) through the substitution window hwnd into result (cbResult bytes,
   always terminated); returns the result's length. */
LONG SubstituteMessage(HWND hwnd, PCSZ text, PSZ *inserts, PSZ result, ULONG cbResult);

/* Loads the system's text for return code rc (pszInsert, if any, in its
   place) into text (cbText bytes, always terminated); returns its length,
   0 when the system has no text for the code. */
ULONG LoadSystemMessage(APIRET rc, PCSZ pszInsert, PSZ text, ULONG cbText);

/* Makes Log safe to call from two threads; called once, before any thread
   but the first runs. */
void InitLog(void);

/* Formats one diagnostic line into the log of option L. A write that fails
   (a full disk, the file size limit) loses that line only. */
void Log(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
