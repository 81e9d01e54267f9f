// Window words: the bytes a class asked for, at offsets 0, 4, 8, ...; each
// offset holds a whole pointer, so a pointer stored at offset 0 of a class
// with 4 bytes survives on a 64-bit host. Negative offsets reach the
// window's own fields (QWL_STYLE, QWS_ID).
#include <os2.h>

#include "pm/window_system.h"

using namespace os2::pm;

namespace {

// Maps a byte offset to its word, so offset 8 is words[2]. Negative offsets, offsets that are not
// a multiple of 4 and offsets past the window's words all give null, so a caller's single null
// check covers both a bad offset and a class with too few bytes.
uintptr_t *slot(Window &window, LONG index)
{
    if (index < 0 || index % 4 != 0)
        return nullptr;
    const size_t at = static_cast<size_t>(index) / 4;
    return at < window.words.size() ? &window.words[at] : nullptr;
}

} // namespace

// Stores the whole pointer in one uintptr_t word, so it reads back unchanged even where a pointer
// is wider than 4 bytes. It fails when the window is not found or the offset has no word.
extern "C" BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    uintptr_t *word = window ? slot(*window, index) : nullptr;
    if (!word)
        return FALSE;
    *word = reinterpret_cast<uintptr_t>(p);
    return TRUE;
}

extern "C" PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    uintptr_t *word = window ? slot(*window, index) : nullptr;
    return word ? reinterpret_cast<PVOID>(*word) : nullptr;
}

extern "C" BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    if (!window)
        return FALSE;
    // QWL_STYLE is tested before slot because it is negative and slot would refuse it. Only a
    // style change calls noteChange; writing a plain window word does not.
    if (index == QWL_STYLE) {
        window->style = ul;
        system.noteChange();
        return TRUE;
    }
    uintptr_t *word = slot(*window, index);
    if (!word)
        return FALSE;
    *word = ul;
    return TRUE;
}

extern "C" ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    // A missing window or a missing word both read as 0, which cannot be told apart from a stored
    // 0.
    if (!window)
        return 0;
    if (index == QWL_STYLE)
        return window->style;
    uintptr_t *word = slot(*window, index);
    // The cast keeps only the low 32 bits of a word that holds a pointer.
    return word ? static_cast<ULONG>(*word) : 0;
}

extern "C" USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    if (!window)
        return 0;
    // QWS_ID reads the window's id field. Any other index reads the low 16 bits of a window word.
    if (index == QWS_ID)
        return window->id;
    uintptr_t *word = slot(*window, index);
    return word ? static_cast<USHORT>(*word) : 0;
}
