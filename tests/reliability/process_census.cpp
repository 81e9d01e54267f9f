/*
 * Finds processes by an exact environment entry. processesTagged walks every numeric /proc
 * directory and reads its environ file, whose entries are separated by NUL bytes.
 * processesStillTagged repeats that census every 10 ms until only allowed processes carry the
 * entry or the time runs out.
 */
#include "process_census.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <dirent.h>
#include <thread>

#include "support/host_files.h"

namespace tolvane::test {

namespace {

bool environmentHolds(const std::string &environment, const std::string &entry)
{
    size_t start = 0;
    while (start < environment.size()) {
        // The last entry may lack a closing NUL; find then gives npos, which is clamped to the
        // text's end.
        const size_t end = std::min(environment.find('\0', start), environment.size());
        // Only a whole entry matches: with entry "A=1", an entry "A=10" compares unequal because
        // its length differs.
        if (environment.compare(start, end - start, entry) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::vector<pid_t> processesTagged(const std::string &entry)
{
    std::vector<pid_t> tagged;
    DIR *processes = opendir("/proc");
    if (processes == nullptr)
        return tagged;
    while (const dirent *process = readdir(processes)) {
        const std::string name = process->d_name;
        // Skips ".", "..", "self" and every other name that is not a process id.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(c); }))
            continue;
        if (environmentHolds(readHostFile("/proc/" + name + "/environ"), entry))
            tagged.push_back(static_cast<pid_t>(std::stol(name)));
    }
    closedir(processes);
    return tagged;
}

std::vector<pid_t> processesStillTagged(const std::string &entry, const std::vector<pid_t> &allowed,
                                        int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        std::vector<pid_t> others;
        for (pid_t pid : processesTagged(entry))
            if (std::find(allowed.begin(), allowed.end(), pid) == allowed.end())
                others.push_back(pid);
        // The census runs at least once, so a zero timeout still gives one reading; after the
        // deadline, whatever remains is returned.
        if (others.empty() || std::chrono::steady_clock::now() > deadline)
            return others;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace tolvane::test
