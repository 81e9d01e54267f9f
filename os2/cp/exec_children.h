// The children that DosExecPgm started and nobody has collected yet.
#pragma once

#include "cp/exec_launch.h"
#include "cp/exec_payload.h"

#include <os2.h>

#include <sys/types.h>

namespace os2::cp {

struct ChildRecord {
    pid_t pid = -1;
    ProcessGroup group = ProcessGroup::Ours;
    PrivateCopy scriptCopy; // needed until the script's end
};

void rememberChild(const ChildRecord &child);

enum class WaitMode { UntilEnded, IfEnded };

// Collects a child that has ended (pid -1: any child) and forgets it,
// removing its private copy. 129 while it runs and the mode is IfEnded;
// 128 without any child, 184 when pid is not a child of ours.
APIRET collectChild(pid_t pid, WaitMode mode, RESULTCODES &results, pid_t &ended);

} // namespace os2::cp
