/* Removal of everything the installer put on disk; termination signals. */
#ifndef TOLVANE_CLEANUP_H
#define TOLVANE_CLEANUP_H

int CleanUp(void);
void handler(int signalNumber);

#endif
