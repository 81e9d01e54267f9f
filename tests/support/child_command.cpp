/*
 * Prepares argv and envp before fork: the test's environment is copied, filtered and merged with
 * additions, and both string vectors become null-terminated pointer arrays that exec() hands to
 * execvpe.
 */
#include "support/child_command.h"

#include <unistd.h>

extern char **environ;

namespace tolvane::test {

namespace {

bool startsWithAny(const std::string &entry, const std::vector<std::string> &prefixes)
{
    // An empty prefix in the list matches every entry.
    for (const std::string &prefix : prefixes)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

std::string nameOf(const std::string &entry)
{
    // An entry without '=' is its own name.
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> childEnvironment(const std::vector<std::string> &additions,
                                          const std::vector<std::string> &alsoDropped)
{
    // OS2_, UNZIP and ZIPINFO carry no '=', so they drop every variable starting that way; TMP=
    // and TEMP= drop only those exact names, so TMPDIR stays.
    static const std::vector<std::string> dropped = {"OS2_", "TMP=", "TEMP=", "UNZIP",
                                                     "ZIPINFO"};
    std::vector<std::string> entries;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (startsWithAny(text, dropped) || startsWithAny(text, alsoDropped))
            continue;
        bool replaced = false;
        for (const std::string &addition : additions)
            replaced = replaced || nameOf(addition) == nameOf(text);
        if (!replaced)
            entries.push_back(text);
    }
    // Additions are appended in their given order, so a name repeated in additions appears twice.
    entries.insert(entries.end(), additions.begin(), additions.end());
    return entries;
}

// The pointers point into the strings of texts, so that vector must outlive them and keep its
// size; the trailing nullptr ends the array as exec expects.
std::vector<char *> pointersTo(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

// Members are initialised in declaration order, so arguments_ and entries_ exist before argv_ and
// envp_ take pointers into them.
ChildCommand::ChildCommand(const std::vector<std::string> &command,
                           const std::vector<std::string> &additions,
                           const std::vector<std::string> &alsoDropped)
    : arguments_(command), entries_(childEnvironment(additions, alsoDropped)),
      argv_(pointersTo(arguments_)), envp_(pointersTo(entries_))
{
}

void ChildCommand::exec()
{
    execvpe(argv_[0], argv_.data(), envp_.data());
    // execvpe returns only on failure; _exit then ends the child without atexit handlers or
    // flushing the parent's copied stdio buffers.
    _exit(127);
}

} // namespace tolvane::test
