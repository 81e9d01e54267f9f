/* The title of a task-list entry, shortened to fit its field. */
#ifndef TOLVANE_TASK_LIST_TITLE_H
#define TOLVANE_TASK_LIST_TITLE_H

#include <os2.h>

/* Copies pszTitle into pszEntryTitle (cbEntryTitle bytes, always
   terminated). A title that does not fit is cut and ends in "...". */
void CopyTaskListTitle(PSZ pszEntryTitle, ULONG cbEntryTitle, PCSZ pszTitle);

#endif
