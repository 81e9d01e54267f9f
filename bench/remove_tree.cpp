// Removes a directory tree with the installer's own zapdir, exactly as its
// clean-up does at the end of an installation, so that the removal can be
// timed on its own against rm -rf.
//
//   tolvane-remove-tree HOST_DIRECTORY
//
// The directory must lie on a drive of the drive table (OS2_DRIVES).
#include <stdio.h>

#include "drvutils/zapdir.h"

int main(int argc, char **argv)
{
    char drivePath[CCHMAXPATH];

    if (argc != 2) {
        fprintf(stderr, "usage: %s HOST_DIRECTORY\n", argv[0]);
        return 2;
    }
    if (_fullpath(drivePath, argv[1], sizeof(drivePath)) == NULL) {
        fprintf(stderr, "%s: %s lies on no drive\n", argv[0], argv[1]);
        return 2;
    }
    USHORT rc = zapdir(drivePath);
    if (rc != NO_ERROR) {
        fprintf(stderr, "%s: zapdir %s: error %d\n", argv[0], drivePath, (int)rc);
        return 1;
    }
    return 0;
}
