/*
 * Keeps the task list as one process-wide vector guarded by a mutex: WinAddSwitchEntry appends a
 * copy of each entry, and switchEntries returns a copy of the whole list taken under the lock.
 */
#include "pm/switch_list.h"

#include <mutex>

namespace os2::pm {

namespace {

struct SwitchList {
    std::mutex mutex;
    std::vector<SWCNTRL> entries;
};

SwitchList &switchList()
{
    static auto *list = new SwitchList;
    return *list;
}

} // namespace

std::vector<SWCNTRL> switchEntries()
{
    SwitchList &list = switchList();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.entries;
}

} // namespace os2::pm

// The entry stays until the process ends, as PM keeps it.
extern "C" HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl)
{
    if (pswctl == nullptr)
        return NULLHANDLE;
    SWCNTRL entry = *pswctl;
    // Forces termination, so a title that fills the field is cut at its last character.
    entry.szSwtitle[sizeof entry.szSwtitle - 1] = '\0';
    os2::pm::SwitchList &list = os2::pm::switchList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.entries.push_back(entry);
    // The handle is the entry's position counting from one.
    return static_cast<HSWITCH>(list.entries.size());
}
