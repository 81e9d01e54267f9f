/*
 * Holds the system message texts in a fixed table keyed by return code and looks up a code in it.
 * systemMessageText scans the table in order and returns the text of the first entry whose number
 * matches, or nullptr when no entry has it. Each text starts with its SYSnnnn tag and ends with a
 * line feed. Some texts carry %1, which DosGetMessage replaces with the caller's first insert.
 */
#include "cp/message_texts.h"

#include <algorithm>
#include <iterator>

namespace os2::cp {

namespace {

// One table entry: a return code paired with a string literal, so the returned pointer stays valid
// for the whole run and must not be freed or written.
struct MessageText {
    ULONG number;
    const char *text;
};

// One text for every code that the layer returns, in our own words. %1 is
// the name of the file or program concerned where the caller gives one.
constexpr MessageText messageTexts[] = {
    {ERROR_INVALID_FUNCTION, "SYS0001: The requested function is not available.\n"},
    {ERROR_FILE_NOT_FOUND, "SYS0002: The file %1 cannot be found.\n"},
    {ERROR_PATH_NOT_FOUND, "SYS0003: The path to %1 cannot be found.\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "SYS0004: No more files can be opened.\n"},
    {ERROR_ACCESS_DENIED, "SYS0005: Access to %1 was denied.\n"},
    {ERROR_INVALID_HANDLE, "SYS0006: The handle is not valid.\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "SYS0008: There is not enough memory to complete the request.\n"},
    {ERROR_INVALID_DRIVE, "SYS0015: The drive is not known to the system.\n"},
    {ERROR_CURRENT_DIRECTORY, "SYS0016: The current directory cannot be removed.\n"},
    {ERROR_NOT_SAME_DEVICE, "SYS0017: The file cannot be moved to another drive.\n"},
    {ERROR_NO_MORE_FILES, "SYS0018: No more files match the search.\n"},
    {ERROR_WRITE_PROTECT, "SYS0019: The disk is write-protected.\n"},
    {ERROR_NOT_READY, "SYS0021: The drive is not ready.\n"},
    {ERROR_GEN_FAILURE, "SYS0031: The device failed to complete the request.\n"},
    {ERROR_SHARING_VIOLATION, "SYS0032: The file %1 is in use by another process.\n"},
    {ERROR_NOT_SUPPORTED, "SYS0050: The request is not supported.\n"},
    {ERROR_FILE_EXISTS, "SYS0080: The file %1 already exists.\n"},
    {ERROR_CANNOT_MAKE, "SYS0082: The file or directory %1 cannot be created.\n"},
    {ERROR_INVALID_PARAMETER, "SYS0087: A parameter of the request is not valid.\n"},
    {ERROR_INTERRUPT, "SYS0095: The request was interrupted.\n"},
    {ERROR_TOO_MANY_SEMAPHORES, "SYS0100: No more semaphores can be created.\n"},
    {ERROR_SEM_OWNER_DIED, "SYS0105: The thread that owned the semaphore has ended.\n"},
    {ERROR_BROKEN_PIPE, "SYS0109: The other end of the pipe has been closed.\n"},
    {ERROR_OPEN_FAILED, "SYS0110: The file %1 cannot be opened.\n"},
    {ERROR_BUFFER_OVERFLOW, "SYS0111: The buffer is too small for the result.\n"},
    {ERROR_DISK_FULL, "SYS0112: There is not enough space on the disk.\n"},
    {ERROR_SEM_TIMEOUT, "SYS0121: The wait for the semaphore timed out.\n"},
    {ERROR_INSUFFICIENT_BUFFER, "SYS0122: The buffer is too small for the data.\n"},
    {ERROR_INVALID_NAME, "SYS0123: The name %1 is not valid.\n"},
    {ERROR_INVALID_LEVEL, "SYS0124: The information level is not supported.\n"},
    {ERROR_WAIT_NO_CHILDREN, "SYS0128: There is no child process to wait for.\n"},
    {ERROR_CHILD_NOT_COMPLETE, "SYS0129: The child process has not ended yet.\n"},
    {ERROR_NEGATIVE_SEEK, "SYS0131: The file position would be before the start of the file.\n"},
    {ERROR_SEEK_ON_DEVICE, "SYS0132: The position of a device or pipe cannot be set.\n"},
    {ERROR_NO_CHILD_PROCESS, "SYS0184: The process is not a child of this process.\n"},
    {ERROR_INVALID_EXE_SIGNATURE, "SYS0191: %1 does not have the signature of a program for this system.\n"},
    {ERROR_BAD_EXE_FORMAT, "SYS0193: %1 is not a program that this system can run.\n"},
    {ERROR_FILENAME_EXCED_RANGE, "SYS0206: The name %1 is too long or not valid on this drive.\n"},
    {ERROR_NOT_OWNER, "SYS0288: The semaphore is not owned by the calling thread.\n"},
    {ERROR_SEM_BUSY, "SYS0301: The semaphore is in use.\n"},
    {ERROR_INVALID_PROCID, "SYS0303: The process identifier is not valid.\n"},
    {ERROR_MR_MSG_TOO_LONG, "SYS0316: The message does not fit in the buffer.\n"},
    {ERROR_MR_MID_NOT_FOUND, "SYS0317: There is no text for the message number.\n"},
    {ERROR_MR_UN_ACC_MSGF, "SYS0318: The message file cannot be read.\n"},
    {ERROR_MR_INV_IVCOUNT, "SYS0320: There are too many inserts for the message.\n"},
    {ERROR_TIMEOUT, "SYS0640: The wait timed out.\n"},
};

} // namespace

// Example: ERROR_FILE_NOT_FOUND returns "SYS0002: The file %1 cannot be found.\n", with the insert
// still in place.
const char *systemMessageText(ULONG number)
{
    // The search is linear and needs no ordering of the table; if a number were listed twice, the
    // first entry would answer.
    const auto found = std::find_if(std::begin(messageTexts), std::end(messageTexts),
                                    [number](const MessageText &entry) { return entry.number == number; });
    // nullptr means the code has no text; DosGetMessage answers that with ERROR_MR_MID_NOT_FOUND.
    return found == std::end(messageTexts) ? nullptr : found->text;
}

} // namespace os2::cp
