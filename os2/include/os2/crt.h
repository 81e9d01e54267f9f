/*
 * The C runtime routines that an OS/2 compiler's library offers and the
 * installer relies on, beyond the standard library: full-path conversion
 * on drive paths, in-place upper-casing and reversal, case-insensitive
 * comparison, the exit list, and a stream on a handle.
 */
#ifndef OS2_CRT_H
#define OS2_CRT_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes a drive path absolute against the current drive and directory. A
   path that starts with "/" is a host path and becomes the drive path that
   names it. Returns buffer, or NULL when the result does not fit. */
char *_fullpath(char *buffer, const char *path, size_t size);

char *strupr(char *s);
char *strrev(char *s);
int stricmp(const char *a, const char *b);

typedef int (*onexit_t)(void);
onexit_t onexit(onexit_t function);

FILE *_fdopen(int handle, const char *mode);

#ifdef __cplusplus
}
#endif

#endif
