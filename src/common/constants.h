/*
 * The numbers that more than one folder of the installer must agree on: the
 * private messages between its windows and threads, the drive table's shape,
 * and the sizes of the buffers that are handed from one part to another.
 */
#ifndef TOLVANE_CONSTANTS_H
#define TOLVANE_CONSTANTS_H

#include <os2.h>

/* Private messages. Each number is taken once, here, so that no two
   windows of the installer can mistake one message for another. */
#define WM_CREATE_DIALOG (WM_USER + 1)      /* to the main window: show a dialog */
#define WM_PROGRESS_UPDATE (WM_USER + 2)    /* to the progress dialog: new figures */
#define WM_DESTROY_DIALOG (WM_USER + 3)     /* to the main window: close the dialog */
#define WM_TERMINATION_SIGNAL (WM_USER + 4) /* to the main window: a signal arrived */

/* Drives: index 0 is A:, and A: and B: are never fixed disks. */
#define DRIVE_COUNT 26
#define FIRST_FIXED_DRIVE 2 /* C: */
/* A file system driver's name, terminated; the system's names are at most
   eight characters, and a longer one is cut, never overrun. */
#define DRIVER_NAME_SIZE 13

/* Buffers. */
#define PATHBUFSIZE CCHMAXPATH /* paths and titles */
#define LINEBUFSIZE 260        /* one line of a child program's output or of a file */
#define TEXTBUFSIZE 1024       /* formatted commands and texts */
#define EXTRAARGSBUFSIZE 520   /* a whole argument block of a program */

#endif
