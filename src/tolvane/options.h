/* The command line: options Z, U, P and L into the global settings, and
   "--" before arguments for the install program. */
#ifndef TOLVANE_OPTIONS_H
#define TOLVANE_OPTIONS_H

/* Returns 1, or 0 when an argument is refused; nothing has been opened or
   created then, and ReportUsageError says which argument and why. */
int ReadOptions(int argc, char *argv[]);

/* Writes the reason of a refused command line to standard error. Needs
   Presentation Manager and the window classes. */
void ReportUsageError(void);

#endif
