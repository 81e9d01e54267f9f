/*
 * Every failure the user is told about goes through ErrorMessage; every
 * diagnostic line through Log, which does nothing without option L.
 */
#ifndef TOLVANE_MESSAGES_H
#define TOLVANE_MESSAGES_H

#include <os2.h>

#define MAX_MESSAGE_INSERTS 9

/* Shows message msgId of the string table in an error box captioned with
   the title, with %0.. filled from the count strings that follow. */
ULONG ErrorMessage(USHORT msgId, USHORT count, ...);

void Log(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
