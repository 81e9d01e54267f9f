// Ending a child program together with every process it started, also
// those that left its process group or session.
#pragma once

#include <set>
#include <sys/types.h>

namespace os2::cp {

// Makes this process the reaper of its orphaned descendants, so that a
// process whose parent has ended stays within reach (see endProcessTree).
void adoptOrphanedDescendants();

// The children of ours, running or ended, that are not in `known`: the
// orphans we adopted, as a rule.
std::set<pid_t> childrenBesides(const std::set<pid_t> &known);

// Ends `root` and its descendants with SIGKILL: its process group when it
// leads one of its own, every process found below it, and every orphan
// adopted since it started (the descendants whose parents had ended), with
// what they started in turn. The children of ours in `spared` (other
// children with trees of their own, and what earlier children left
// running on purpose) are left alone. Ended processes that are left to us
// to collect are collected.
void endProcessTree(pid_t root, bool leadsItsGroup, const std::set<pid_t> &spared);

} // namespace os2::cp
