// DosExecPgm: native programs run as they are; a dressed module's payload
// runs straight from the module's bytes.

#include "base/diagnostics.h"
#include "base/environment.h"
#include "cp/drive_paths.h"
#include "cp/dressed_module.h"
#include "cp/errors.h"
#include "cp/exec_children.h"
#include "cp/exec_command.h"
#include "cp/exec_launch.h"
#include "cp/exec_payload.h"
#include "cp/process_tree.h"

#include <os2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace os2::cp {

namespace {

// Owns one descriptor and closes it when the scope ends, so every early return in startProgram and
// startFromMemory releases it; copying is deleted so the descriptor is closed exactly once. A
// negative value, as a failed open gives, is kept but never closed.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    ~OpenFile()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

struct StartRequest {
    std::string hostPath;
    // A reference: the ChildCommand must outlive the request, which holds because both are locals
    // of startProgram.
    const ChildCommand &command;
    ProcessGroup group;
};

struct Started {
    pid_t pid = -1;
    // Set only for a dressed script that started; it moves into the child record and is removed
    // when the child is collected.
    PrivateCopy scriptCopy;
};

bool memoryFilesForbidden(int error)
{
    return error == EACCES || error == EPERM;
}

std::string fileNameOf(const std::string &path)
{
    // A path without '/' gives npos, and npos + 1 wraps to 0, so the whole text is kept: "/a/b"
    // gives "b", and "b" stays "b".
    return path.substr(path.find_last_of('/') + 1);
}

LaunchResult launch(const StartRequest &request, const ExecutableImage &image)
{
    return launchChild(image, request.command.arguments(), request.command.environment(), request.group);
}

APIRET outcomeOf(const LaunchResult &launched, Started &started)
{
    // The error is the errno of a failed fork or exec; the child no longer exists then, so there
    // is no pid to keep.
    if (launched.error != 0)
        return errorFromErrno(launched.error);
    started.pid = launched.pid;
    return NO_ERROR;
}

// An ELF copy can go as soon as the kernel has loaded it; a script's
// interpreter reads its file by name, so that copy stays until the end.
enum class CopyNeeded { UntilStarted, UntilEnded };

APIRET startFromPrivateCopy(const StartRequest &request, const PayloadSource &payload, CopyNeeded needed,
                            Started &started)
{
    PrivateCopy copy;
    APIRET rc = makePrivateCopy(payload, copy);
    if (rc != NO_ERROR)
        return rc;
    ExecutableImage image;
    image.path = copy.path.c_str();
    // Another thread's fork may briefly hold the copy's write handle open.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Up to 20 tries 10 ms apart, about 200 ms at most; only a sharing violation (EBUSY or
        // ETXTBSY) is retried, any other result ends the loop at once.
        rc = outcomeOf(launch(request, image), started);
        if (rc != ERROR_SHARING_VIOLATION)
            break;
        usleep(10000);
    }
    // A script keeps its copy after a successful start; a failed start, or an ELF whose image the
    // kernel has already loaded, has its copy removed here.
    if (rc == NO_ERROR && needed == CopyNeeded::UntilEnded)
        started.scriptCopy = copy;
    else
        removePrivateCopy(copy);
    return rc;
}

APIRET startFromMemory(const StartRequest &request, const PayloadSource &payload, Started &started, bool &forbidden)
{
    forbidden = false;
    const int memory = payloadInMemory(payload);
    if (memory < 0) {
        // Read at once, before any other call can overwrite errno.
        const int error = errno;
        // EACCES or EPERM mean the host refuses memory files, which makes startDressed fall back
        // to a private copy; any other error is final.
        forbidden = memoryFilesForbidden(error);
        return errorFromErrno(error);
    }
    const OpenFile memoryFile(memory);
    ExecutableImage image;
    image.descriptor = memory;
    const LaunchResult launched = launch(request, image);
    // A refused fexecve counts as forbidden too, not only a refused memfd_create.
    forbidden = memoryFilesForbidden(launched.error);
    return outcomeOf(launched, started);
}

APIRET startDressed(const StartRequest &request, int module, const ProgramFile &program, Started &started)
{
    // The payload's name is the program's own file name, so a private copy carries the name the
    // program was started under.
    const PayloadSource payload{module, program.payloadOffset, program.payloadLength, fileNameOf(request.hostPath)};
    // Scripts never run from memory: their interpreter opens the file by name.
    if (program.form == ProgramForm::DressedScript)
        return startFromPrivateCopy(request, payload, CopyNeeded::UntilEnded, started);
    if (!environment::testing::noMemoryFiles()) {
        bool forbidden = false;
        const APIRET rc = startFromMemory(request, payload, started, forbidden);
        if (!forbidden)
            return rc;
        // The note is printed once per process, by whichever thread meets the refusal first.
        static std::once_flag reported;
        std::call_once(reported, [] {
            os2::diagnostic("This host does not run programs from memory files; using private copies");
        });
    }
    // Reached when memory files are disabled for testing or the host forbids them.
    return startFromPrivateCopy(request, payload, CopyNeeded::UntilStarted, started);
}

APIRET startProgram(PCSZ programName, PCSZ argumentBlock, PCSZ environmentBlock, ProcessGroup group,
                    Started &started)
{
    const HostPath program = hostPathOf(programName);
    if (program.rc != NO_ERROR)
        return program.rc;
    // The same descriptor serves the examination and, for a dressed module, the payload copy, so
    // the bytes that run are the bytes examined.
    const OpenFile file(open(program.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errorFromErrno(errno);
    struct stat status {};
    if (fstat(file.get(), &status) != 0)
        return errorFromErrno(errno);
    if (S_ISDIR(status.st_mode))
        return ERROR_ACCESS_DENIED;
    // Only regular files are examined; anything else goes on with a default ProgramFile.
    const ProgramFile examined = S_ISREG(status.st_mode) ? examineProgramFile(file.get()) : ProgramFile{};
    if (examined.rc != NO_ERROR)
        return examined.rc;
    if (examined.form == ProgramForm::NotAProgram)
        return ERROR_BAD_EXE_FORMAT;

    const ChildCommand command(program.path, argumentBlock, environmentBlock);
    const StartRequest request{program.path, command, group};
    if (isDressed(examined.form))
        return startDressed(request, file.get(), examined, started);
    ExecutableImage image;
    image.path = program.path.c_str();
    return outcomeOf(launch(request, image), started);
}

void reportFailingModule(PCHAR objectName, LONG size, PCSZ programName)
{
    if (!objectName || size <= 0)
        return;
    // strncpy copies at most size - 1 bytes and leaves a truncated name unterminated, so the last
    // byte is set: size 4 and "PROG.EXE" give "PRO".
    std::strncpy(objectName, programName, static_cast<size_t>(size) - 1);
    objectName[size - 1] = '\0';
}

} // namespace

} // namespace os2::cp

using namespace os2::cp;

extern "C" {

// EXEC_ASYNCRESULT children lead sessions and process groups of their own,
// so that DosKillProcess can end them with everything they started;
// EXEC_SYNC children stay in ours and may use the terminal.
APIRET APIENTRY DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv, PRESULTCODES pRes,
                           PCSZ pName)
{
    if (!pName || !pRes)
        return ERROR_INVALID_PARAMETER;
    // Refused flags still report the program name as the failing module.
    if (execFlag != EXEC_SYNC && execFlag != EXEC_ASYNCRESULT) {
        os2::diagnostic("DosExecPgm: only EXEC_SYNC and EXEC_ASYNCRESULT are supported; refused with %d",
                        ERROR_INVALID_PARAMETER);
        reportFailingModule(pObjname, cbObjname, pName);
        return ERROR_INVALID_PARAMETER;
    }
    // From the first start on, a descendant whose parent ends is re-parented
    // to us, so DosKillProcess still finds it.
    static std::once_flag adopting;
    // Runs on the first call that gets past the checks, before any child is started.
    std::call_once(adopting, adoptOrphanedDescendants);
    const bool synchronous = execFlag == EXEC_SYNC;
    const ProcessGroup group = synchronous ? ProcessGroup::Ours : ProcessGroup::Own;
    Started started;
    const APIRET rc = startProgram(pName, pArg, pEnv, group, started);
    if (rc != NO_ERROR) {
        reportFailingModule(pObjname, cbObjname, pName);
        return rc;
    }
    // Recorded before any wait, so DosKillProcess, Os2QuerySynchronousChild and the exit handler
    // find a synchronous child while it still runs.
    rememberChild({started.pid, group, started.scriptCopy});
    if (!synchronous) {
        *pRes = {static_cast<ULONG>(started.pid), 0};
        return NO_ERROR;
    }
    pid_t ended = 0;
    // Blocks until the child ends, fills pRes from its status and forgets its record.
    return collectChild(started.pid, WaitMode::UntilEnded, *pRes, ended);
}

} // extern "C"
