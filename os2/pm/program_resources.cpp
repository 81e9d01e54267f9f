// The registry of the program's resources, and WinLoadString.
#include "pm/program_resources.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace os2::pm {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const MODULERESOURCES *> sets;
};

// A function-local static: a program registers from its own static
// initialisers, which may run before anything of the layer is set up.
Registry &registry()
{
    static Registry instance;
    return instance;
}

bool isProgramModule(HMODULE hmod)
{
    return hmod == NULLHANDLE || hmod == kProgramModule;
}

template <class Found, class Search> const Found *search(HMODULE hmod, Search inSet)
{
    if (!isProgramModule(hmod))
        return nullptr;
    Registry &resources = registry();
    std::lock_guard<std::mutex> lock(resources.mutex);
    for (const MODULERESOURCES *set : resources.sets) {
        if (const Found *found = inSet(*set))
            return found;
    }
    return nullptr;
}

} // namespace

const STRINGRES *findString(HMODULE hmod, ULONG id)
{
    return search<STRINGRES>(hmod, [id](const MODULERESOURCES &set) -> const STRINGRES * {
        for (ULONG i = 0; i < set.cStrings; ++i) {
            if (set.pStrings[i].id == id)
                return &set.pStrings[i];
        }
        return nullptr;
    });
}

const DLGTEMPLATERES *findDialog(HMODULE hmod, ULONG id)
{
    return search<DLGTEMPLATERES>(
        hmod, [id](const MODULERESOURCES &set) -> const DLGTEMPLATERES * {
            for (ULONG i = 0; i < set.cDialogs; ++i) {
                if (set.ppDialogs[i] && set.ppDialogs[i]->id == id)
                    return set.ppDialogs[i];
            }
            return nullptr;
        });
}

const POINTERRES *findPointer(HMODULE hmod, ULONG id)
{
    return search<POINTERRES>(hmod, [id](const MODULERESOURCES &set) -> const POINTERRES * {
        for (ULONG i = 0; i < set.cPointers; ++i) {
            if (set.pPointers[i].id == id)
                return &set.pPointers[i];
        }
        return nullptr;
    });
}

std::string programName()
{
    const char *const *name = search<PCSZ>(
        kProgramModule, [](const MODULERESOURCES &set) -> const PCSZ * {
            return set.pszModuleName && *set.pszModuleName ? &set.pszModuleName : nullptr;
        });
    return name ? *name : "";
}

const POINTERRES *programIcon()
{
    const ULONG *id = search<ULONG>(kProgramModule, [](const MODULERESOURCES &set) -> const ULONG * {
        return set.idIcon != 0 ? &set.idIcon : nullptr;
    });
    return id ? findPointer(kProgramModule, *id) : nullptr;
}

} // namespace os2::pm

using namespace os2::pm;

// Several files of a program may each register a part of its resources;
// the program's module holds them all.
extern "C" BOOL APIENTRY Os2RegisterProgramResources(const MODULERESOURCES *pResources)
{
    if (pResources == nullptr)
        return FALSE;
    Registry &resources = registry();
    std::lock_guard<std::mutex> lock(resources.mutex);
    if (std::find(resources.sets.begin(), resources.sets.end(), pResources) ==
        resources.sets.end())
        resources.sets.push_back(pResources);
    return TRUE;
}

// Copies at most cchMax - 1 characters and always terminates; returns the
// number copied, 0 for a string that is missing or empty.
extern "C" LONG APIENTRY WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    if (pchBuffer == nullptr || cchMax <= 0)
        return 0;
    const STRINGRES *string = findString(hmod, id);
    if (string == nullptr || string->text == nullptr) {
        pchBuffer[0] = '\0';
        return 0;
    }
    const size_t length =
        std::min(std::strlen(string->text), static_cast<size_t>(cchMax - 1));
    std::memcpy(pchBuffer, string->text, length);
    pchBuffer[length] = '\0';
    return static_cast<LONG>(length);
}
