/* Removal of everything the installer put on disk. */
#ifndef TOLVANE_CLEANUP_H
#define TOLVANE_CLEANUP_H

/* Creates the lock that keeps the run thread's clean-up and the one after a
   signal from working on the same files at once; called by main before the
   run thread starts. */
void InitCleanUp(void);

/* Deletes the unzip program's temporary file, then removes the working
   directory; a second call finds nothing left to do. Returns 0. */
int CleanUp(void);

#endif
