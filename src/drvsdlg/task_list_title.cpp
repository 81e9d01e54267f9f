#include "drvsdlg/task_list_title.h"

#include <string.h>

#define ELLIPSIS "..."
#define MAX_CONTINUATION_BYTES 3

static BOOL IsContinuationByte(char c)
{
    return ((unsigned char)c & 0xC0) == 0x80;
}

void CopyTaskListTitle(PSZ pszEntryTitle, ULONG cbEntryTitle, PCSZ pszTitle)
{
    if (cbEntryTitle == 0)
        return;
    size_t length = strlen(pszTitle);
    if (length < cbEntryTitle) {
        memcpy(pszEntryTitle, pszTitle, length + 1);
        return;
    }
    if (cbEntryTitle <= sizeof(ELLIPSIS)) {
        pszEntryTitle[0] = '\0';
        return;
    }

    /* A title in UTF-8 must not lose half a character: the cut moves back
       to the start of the character it would split. A UTF-8 character has
       at most three continuation bytes, so a title in a code page whose
       letters look like them moves back no further than that. */
    size_t cut = cbEntryTitle - sizeof(ELLIPSIS);
    for (int step = 0;
         step < MAX_CONTINUATION_BYTES && cut > 0 && IsContinuationByte(pszTitle[cut]); step++)
        cut--;
    while (cut > 0 && pszTitle[cut - 1] == ' ')
        cut--;
    memcpy(pszEntryTitle, pszTitle, cut);
    memcpy(pszEntryTitle + cut, ELLIPSIS, sizeof(ELLIPSIS));
}
