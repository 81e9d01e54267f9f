// Process trees from /proc. A descendant can leave its program's process
// group and session (setsid, a double fork), so the group alone does not
// reach it. While its parent lives it is found below the program; once its
// parent has ended it has been re-parented to us, the subreaper, and is
// told from our other children by having started after the program did.

#include "cp/process_tree.h"
#include "cp/text_files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace os2::cp {

namespace {

// The rounds after which a tree that keeps forking faster than it is
// ended is given up on.
constexpr int maximumRounds = 50;
constexpr int reapPolls = 100;
constexpr useconds_t reapPollMicroseconds = 10000;

struct ProcessEntry {
    pid_t parent = 0;
    unsigned long long startTime = 0; // clock ticks after boot
    bool zombie = false;
};

// Fields of /proc/PID/stat after the command name, which may hold blanks
// and parentheses and ends at the last ')': state, parent, ... and the
// start time as the 20th.
bool readEntry(pid_t pid, ProcessEntry &entry)
{
    const std::optional<std::string> text = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text)
        return false;
    const size_t nameEnd = text->rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    const std::vector<std::string> fields = wordsOf(text->substr(nameEnd + 1));
    if (fields.size() < 20)
        return false;
    entry.zombie = fields[0] == "Z" || fields[0] == "X";
    entry.parent = static_cast<pid_t>(std::strtol(fields[1].c_str(), nullptr, 10));
    entry.startTime = std::strtoull(fields[19].c_str(), nullptr, 10);
    return true;
}

std::map<pid_t, ProcessEntry> allProcesses()
{
    std::map<pid_t, ProcessEntry> processes;
    DIR *proc = opendir("/proc");
    if (!proc)
        return processes;
    while (const dirent *item = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        ProcessEntry entry;
        if (pid > 0 && *end == '\0' && readEntry(static_cast<pid_t>(pid), entry))
            processes[static_cast<pid_t>(pid)] = entry;
    }
    closedir(proc);
    return processes;
}

struct Found {
    std::vector<pid_t> running; // to be ended
};

Found treeOf(pid_t root, unsigned long long rootStart, const std::set<pid_t> &spared)
{
    const std::map<pid_t, ProcessEntry> processes = allProcesses();
    const pid_t self = getpid();
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto &[pid, entry] : processes)
        children[entry.parent].push_back(pid);

    std::vector<pid_t> pending = {root};
    for (pid_t child : children[self])
        if (child != root && !spared.count(child) && processes.at(child).startTime >= rootStart)
            pending.push_back(child);
    Found found;
    std::set<pid_t> seen;
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        if (!seen.insert(pid).second)
            continue;
        const auto entry = processes.find(pid);
        if (entry != processes.end() && !entry->second.zombie)
            found.running.push_back(pid);
        for (pid_t child : children[pid])
            pending.push_back(child);
    }
    return found;
}

// A killed process whose parent went too is re-parented to us, and
// nobody else would collect it. Waits a little for each to end.
void collectEnded(const std::set<pid_t> &ended)
{
    const pid_t self = getpid();
    std::set<pid_t> left = ended;
    for (int poll = 0; poll < reapPolls && !left.empty(); ++poll) {
        for (auto pid = left.begin(); pid != left.end();) {
            ProcessEntry entry;
            const bool exists = readEntry(*pid, entry);
            if (exists && entry.zombie && entry.parent == self)
                waitpid(*pid, nullptr, WNOHANG);
            if (!exists || (entry.zombie && entry.parent == self))
                pid = left.erase(pid);
            else
                ++pid;
        }
        if (!left.empty())
            usleep(reapPollMicroseconds);
    }
}

} // namespace

void adoptOrphanedDescendants()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

std::set<pid_t> childrenBesides(const std::set<pid_t> &known)
{
    std::set<pid_t> others;
    const pid_t self = getpid();
    for (const auto &[pid, entry] : allProcesses())
        if (entry.parent == self && !known.count(pid))
            others.insert(pid);
    return others;
}

void endProcessTree(pid_t root, bool leadsItsGroup, const std::set<pid_t> &spared)
{
    ProcessEntry rootEntry;
    const bool known = readEntry(root, rootEntry);
    // Taken before the kill: the descendants that the group kill ends are
    // ours to collect once their parents have gone too.
    std::set<pid_t> ended;
    if (known)
        for (pid_t pid : treeOf(root, rootEntry.startTime, spared).running)
            if (pid != root)
                ended.insert(pid);
    if (leadsItsGroup)
        kill(-root, SIGKILL);
    kill(root, SIGKILL);
    if (!known)
        return; // no /proc: the group is all that can be reached
    for (int round = 0; round < maximumRounds; ++round) {
        bool killed = false;
        for (pid_t pid : treeOf(root, rootEntry.startTime, spared).running)
            if (pid != root && kill(pid, SIGKILL) == 0) {
                ended.insert(pid);
                killed = true;
            }
        if (!killed)
            break;
    }
    collectEnded(ended);
}

} // namespace os2::cp
