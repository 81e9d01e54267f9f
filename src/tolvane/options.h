/* The command line: options Z, U, P and L into the global settings. */
#ifndef TOLVANE_OPTIONS_H
#define TOLVANE_OPTIONS_H

void ReadOptions(int argc, char *argv[]);

#endif
