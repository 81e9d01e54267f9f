// Waiting for and ending child programs. Termination codes follow OS/2: an
// exit of the child's own gives TC_EXIT and its exit code; an end by a
// signal counts as the system ending it, with the signal number as result.

#include "cp/exec_children.h"
#include "base/system_calls.h"

#include "base/diagnostics.h"
#include "cp/errors.h"
#include "cp/process_tree.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sys/wait.h>

namespace os2::cp {

namespace {

// The lock also orders kills against reaping: a pid is reaped only while
// the lock is held and its record goes at the same moment, so a kill never
// reaches a process that took over a reaped child's pid.
struct ChildTable {
    std::mutex mutex;
    std::map<pid_t, ChildRecord> children;
    // What children that ended left running (a daemon started on purpose):
    // orphans of ours that no later tree's end may take along.
    std::set<pid_t> leftRunning;
};

std::set<pid_t> pidsOf(const std::map<pid_t, ChildRecord> &children)
{
    std::set<pid_t> pids;
    for (const auto &entry : children)
        pids.insert(entry.first);
    return pids;
}

ChildTable &childTable()
{
    static ChildTable &table = *new ChildTable;
    return table;
}

// Runs when the program exits. A child started with EXEC_ASYNCRESULT leads
// its own session, so the terminal's Ctrl+C and hang-up no longer
// reach it as they would reach every process of an OS/2 session: a child
// that nobody waited for is ended here with everything it started. A
// script's private copy goes too; an interpreter that still runs has it
// open already.
void endAbandonedChildren()
{
    ChildTable &table = childTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (auto &entry : table.children) {
        if (entry.second.group == ProcessGroup::Own)
            kill(-entry.first, SIGKILL);
        removePrivateCopy(entry.second.scriptCopy);
        entry.second.scriptCopy = {};
    }
}

RESULTCODES resultCodesOf(int status)
{
    if (WIFEXITED(status))
        return {TC_EXIT, static_cast<ULONG>(WEXITSTATUS(status))};
    const int signal = WTERMSIG(status);
    switch (signal) {
    case SIGKILL:
    case SIGTERM:
    case SIGINT:
        return {TC_KILLPROCESS, static_cast<ULONG>(signal)};
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
        return {TC_TRAP, static_cast<ULONG>(signal)};
    default:
        return {TC_EXCEPTION, static_cast<ULONG>(signal)};
    }
}

} // namespace

void rememberChild(const ChildRecord &child)
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(endAbandonedChildren); });
    ChildTable &table = childTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.children[child.pid] = child;
}

APIRET collectChild(pid_t pid, WaitMode mode, RESULTCODES &results, pid_t &ended)
{
    ChildTable &table = childTable();
    if (pid == -1) {
        // Adopted orphans are children too, but no child of DosExecPgm.
        std::lock_guard<std::mutex> lock(table.mutex);
        if (table.children.empty())
            return ERROR_WAIT_NO_CHILDREN;
    }
    for (;;) {
        // Wait without reaping, so that the reaping can happen under the lock.
        siginfo_t information {};
        const idtype_t which = pid == -1 ? P_ALL : P_PID;
        const int options = WEXITED | WNOWAIT | (mode == WaitMode::IfEnded ? WNOHANG : 0);
        const int result = retryInterrupted(
            [&] { return waitid(which, static_cast<id_t>(pid == -1 ? 0 : pid), &information, options); });
        if (result < 0)
            return errno == ECHILD ? (pid == -1 ? ERROR_WAIT_NO_CHILDREN : ERROR_NO_CHILD_PROCESS)
                                   : errorFromErrno(errno);
        if (information.si_pid == 0)
            return ERROR_CHILD_NOT_COMPLETE;

        std::lock_guard<std::mutex> lock(table.mutex);
        int status = 0;
        if (retryInterrupted([&] { return waitpid(information.si_pid, &status, 0); }) < 0)
            return errorFromErrno(errno);
        const auto found = table.children.find(information.si_pid);
        if (found == table.children.end())
            continue; // an adopted orphan that ended: collected, and no answer
        results = resultCodesOf(status);
        ended = information.si_pid;
        removePrivateCopy(found->second.scriptCopy);
        table.children.erase(found);
        // Its orphans were re-parented to us as it ended, before it could
        // be collected.
        const std::set<pid_t> orphans = childrenBesides(pidsOf(table.children));
        table.leftRunning.insert(orphans.begin(), orphans.end());
        return NO_ERROR;
    }
}

} // namespace os2::cp

using namespace os2::cp;

extern "C" {

APIRET APIENTRY DosWaitChild(ULONG action, ULONG option, PRESULTCODES pres, PPID ppid, PID pid)
{
    if (!pres || (option != DCWW_WAIT && option != DCWW_NOWAIT))
        return ERROR_INVALID_PARAMETER;
    if (action != DCWA_PROCESS) {
        os2::diagnostic("DosWaitChild: only DCWA_PROCESS is supported; refused with %d", ERROR_INVALID_PARAMETER);
        return ERROR_INVALID_PARAMETER;
    }
    pid_t ended = 0;
    const APIRET rc = collectChild(pid == 0 ? -1 : static_cast<pid_t>(pid),
                                   option == DCWW_WAIT ? WaitMode::UntilEnded : WaitMode::IfEnded, *pres, ended);
    if (rc == NO_ERROR && ppid)
        *ppid = static_cast<PID>(ended);
    return rc;
}

// Ends the child at once (SIGKILL): a cancelled extraction must stop even
// when the program would catch or ignore a request to end. DKP_PROCESSTREE
// ends everything the child started, also what left its process group.
APIRET APIENTRY DosKillProcess(ULONG action, PID pid)
{
    if (action != DKP_PROCESSTREE && action != DKP_PROCESS)
        return ERROR_INVALID_PARAMETER;
    ChildTable &table = childTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.children.find(static_cast<pid_t>(pid));
    if (found == table.children.end())
        return ERROR_INVALID_PROCID;
    if (action == DKP_PROCESS) {
        if (kill(static_cast<pid_t>(pid), SIGKILL) != 0)
            return errorFromErrno(errno);
        return NO_ERROR;
    }
    std::set<pid_t> spared = pidsOf(table.children);
    spared.erase(found->first);
    spared.insert(table.leftRunning.begin(), table.leftRunning.end());
    endProcessTree(found->first, found->second.group == ProcessGroup::Own, spared);
    return NO_ERROR;
}

// A synchronous child is the only kind that stays in our process group.
PID APIENTRY Os2QuerySynchronousChild(void)
{
    ChildTable &table = childTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const auto &entry : table.children)
        if (entry.second.group == ProcessGroup::Ours)
            return static_cast<PID>(entry.first);
    return 0;
}

} // extern "C"
