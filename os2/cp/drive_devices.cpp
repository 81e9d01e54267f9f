/*
 * Serves handles opened on a whole drive. openDriveDevice opens the drive's root directory and
 * records the descriptor together with the drive index and the root's device and inode.
 * DosDevIOCtl maps a handle back to its drive through that record and answers only the disk "block
 * removable" question. forgetDriveDevice has to drop the record before the descriptor is closed.
 * Because driveOfHandle also compares device and inode, a leftover record does not match a
 * descriptor number that was later reused for another file. A single mutex guards the registry.
 */
#include "cp/drive_devices.h"

#include "base/diagnostics.h"
#include "cp/drive_table.h"
#include "cp/errors.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace os2::cp {

namespace {

struct DeviceHandle {
    int drive;
    dev_t device; // of the open root, so that a reused descriptor is not taken
    ino_t inode;  // for the drive handle it once was
};

struct Devices {
    std::mutex mutex;
    std::map<HFILE, DeviceHandle> handles;
};

Devices &devices()
{
    // The registry is allocated once and never deleted, so it stays usable while static objects
    // are being destroyed.
    static Devices &instance = *new Devices;
    return instance;
}

bool driveOfHandle(HFILE handle, int &drive)
{
    struct stat status {};
    // fstat runs before the lock is taken. A closed descriptor fails here and is reported as not a
    // drive handle.
    if (fstat(static_cast<int>(handle), &status) != 0)
        return false;
    Devices &table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.handles.find(handle);
    if (found == table.handles.end() || found->second.device != status.st_dev ||
        found->second.inode != status.st_ino)
        return false;
    drive = found->second.drive;
    return true;
}

} // namespace

APIRET openDriveDevice(PCSZ deviceName, bool inheritable, HFILE &handle)
{
    // Only a letter followed by a colon is accepted, in either case, so "c:" and "C:" both name
    // index 2. "C:\" and "CC:" are refused.
    if (!std::isalpha(static_cast<unsigned char>(deviceName[0])) || deviceName[1] != ':' || deviceName[2] != '\0')
        return ERROR_INVALID_DRIVE;
    const int drive = std::toupper(static_cast<unsigned char>(deviceName[0])) - 'A';
    const auto table = driveTable();
    const APIRET status = driveStatus(*table, drive);
    if (status != NO_ERROR)
        return status;
    const int descriptor =
        open(table->drives[drive].root.c_str(), O_RDONLY | O_DIRECTORY | (inheritable ? 0 : O_CLOEXEC));
    if (descriptor < 0)
        return errorFromErrno(errno);
    struct stat root {};
    fstat(descriptor, &root);
    Devices &handles = devices();
    std::lock_guard<std::mutex> lock(handles.mutex);
    handles.handles[static_cast<HFILE>(descriptor)] = {drive, root.st_dev, root.st_ino};
    handle = static_cast<HFILE>(descriptor);
    return NO_ERROR;
}

void forgetDriveDevice(HFILE handle)
{
    Devices &handles = devices();
    std::lock_guard<std::mutex> lock(handles.mutex);
    handles.handles.erase(handle);
}

} // namespace os2::cp

using namespace os2::cp;

APIRET APIENTRY DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                            PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen)
{
    // Only the disk category's block-removable function is served. Every other request is logged
    // and refused.
    if (category != IOCTL_DISK || function != DSK_BLOCKREMOVABLE) {
        os2::diagnostic("DosDevIOCtl: category %lu function 0x%lx is not supported", (unsigned long)category,
                        (unsigned long)function);
        return ERROR_INVALID_FUNCTION;
    }
    int drive = -1;
    if (!driveOfHandle(hDevice, drive))
        return ERROR_INVALID_HANDLE;
    // Parameters: command byte and unit; the handle already names the unit.
    if (!pParams || cbParmLenMax < 2 || !pData || cbDataLenMax < 1)
        return ERROR_INVALID_PARAMETER;
    const auto table = driveTable();
    // The table may have been rebuilt since the handle was opened, so the drive is checked again.
    // A drive marked notready gives ERROR_NOT_READY.
    const APIRET status = driveStatus(*table, drive);
    if (status != NO_ERROR)
        return status;
    *static_cast<BYTE *>(pData) = table->drives[drive].removable ? 0 : 1;
    if (pcbParmLen)
        *pcbParmLen = 2;
    if (pcbDataLen)
        *pcbDataLen = 1;
    return NO_ERROR;
}
