/* The message table. Two blanks after a full stop are part of the texts. */
#include "res/resources.h"

#include "resource_ids.h"

// Each entry pairs a message id with its text. %0, %1 and %2 mark the values a caller passes:
// child_runner passes three values for IDMSG_COMMAND_FAILED, whose text uses %0 to %2, so a text
// and its callers must agree on the count. IDMSG_USAGE_NO_VALUE uses %0 twice.
// IDMSG_PERCENT_FORMAT alone is a printf format, where %d takes the number and %% gives a literal
// percent sign, so 42 becomes "42%". IDMSG_DRIVE_FREE and IDMSG_DRIVE_NOT_READY put a tab between
// the drive and the rest of the line. The number 259 is written into the path texts themselves,
// apart from any constant.
const STRINGRES tolvaneStrings[] = {
    {IDMSG_FILE_NOT_FOUND, "File %0 not found"},
    {IDMSG_UNZIP_UNSUPPORTED, "The unzip program is unsupported"},
    {IDMSG_NO_DISK_SPACE, "Insufficient disk space"},
    {IDMSG_WRITE_FAILED, "An error occurred writing data to the file %0"},
    {IDMSG_CHANGE_DRIVE_FAILED, "Unable to change default drive to %0"},
    {IDMSG_CHANGE_DIR_FAILED, "Unable to change default directory to %0"},
    {IDMSG_COMMAND_FAILED, "The command did not complete successfully:\n\n%0 %1\n\n%2"},
    {IDMSG_ABNORMAL_END, "The process terminated abnormally:\n\n%0 %1"},
    {IDMSG_CALLBACK_TEXT, "%0"},
    {IDMSG_ERROR, "Error"},
    {IDMSG_RESOURCE_NOT_FOUND, "Resource not found"},
    {IDMSG_START_FAILED_TEXT, "%0The module that contributed to the failure is: %1"},
    {IDMSG_START_FAILED_CODE,
     "An error occurred loading the program %0.  The error code is %1.\n\n"
     "The module that contributed to the failure is: %2"},
    {IDMSG_BAD_CONFIG, "The format of the config file %0 is incorrect"},
    {IDMSG_SPACE_NEEDED,
     "A minimum of %0 KB disk space is needed to unpack temporary files before the "
     "installation process can begin.  "},
    {IDMSG_SPACE_ADDITIONAL,
     "This requirement is in addition to the disk space requirements of the installed "
     "product."},
    {IDMSG_SELECT_DRIVE,
     "\n\nPlease select from the list below the drive which should be used to hold the "
     "temporary files.  "},
    {IDMSG_TEMP_EXPLAINED,
     "These files will be unpacked to a temporary folder on the selected drive and then "
     "automatically deleted when the installation has completed."},
    {IDMSG_EXPLANATION_END, ""},
    {IDMSG_NOT_ENOUGH_SPACE, "Drive %0 does not have the required amount of free space"},
    {IDMSG_NO_PERMISSION, "You do not have the required permissions to write files to drive %0"},
    {IDMSG_NO_LONG_NAMES,
     "Drive %0 does not support long file names.  The temporary files for this product must "
     "be placed on a drive that supports long file names."},
    {IDMSG_CREATE_DIR_FAILED,
     "An error occurred attempting to create a temporary folder on drive %0.  The operating "
     "system return code is %1"},
    {IDMSG_UNUSED_525, ""},
    {IDMSG_DRIVE_INVALID, "Drive %0 is no longer valid"},
    {IDMSG_DRIVE_FREE, "%0\t%1 KB free  (%2)"},
    {IDMSG_UNUSED_528, ""},
    {IDMSG_BAD_FORMAT, "The file does not have the proper format"},
    {IDMSG_DRIVE_NOT_READY, "%0\tNot Ready"},
    {IDMSG_NOT_READY_ERROR, "Not Ready error reading drive %0"},
    {IDMSG_BAD_DATA, "The data is not in the expected format"},
    {IDMSG_NO_MEMORY, "Insufficient memory"},
    {IDMSG_CONFIRM_CANCEL, "Are you sure you want to cancel the installation program?"},
    {IDMSG_PERCENT_FORMAT, "%d%%"},
    {IDMSG_CLEANUP_FAILED,
     "An error occurred removing the installation files from %0.\n\n"
     "Not all installation files were removed."},
    {IDMSG_RUN_THREAD_FAILED, "The installation could not be started"},
    {IDMSG_COMMAND_TOO_LONG,
     "The command cannot be started because it is longer than the system allows:\n\n%0 %1"},
    {IDMSG_USAGE_UNKNOWN, "%0: not an option of this installer; try --help"},
    {IDMSG_USAGE_NO_VALUE,
     "%0: the option needs its value right after the letter, as in %0FILE; try --help"},
    {IDMSG_USAGE_PATH_TOO_LONG,
     "The path %0 is longer than the 259 characters that the installer can use"},
    {IDMSG_USAGE_ARGUMENTS_TOO_LONG,
     "The arguments after -- are longer than a program's command line can be: %0 does not "
     "fit"},
    {IDMSG_OWN_PATH_TOO_LONG,
     "The path of this file is longer than the 259 characters that the installer can "
     "use:\n\n%0\n\nMove the file to a folder with a shorter path and start it again."},
};

// Initialised from a constant expression, so the count is ready during constant initialisation,
// before the registration in resources.cpp runs. Like the table, it gets external linkage from the
// extern declaration in res/resources.h, included above; without that include, both would be
// internal to this file and could not be linked.
const ULONG tolvaneStringCount = sizeof(tolvaneStrings) / sizeof(tolvaneStrings[0]);
