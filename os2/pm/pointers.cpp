// Pointers (icons) from the program's resources. Each resource may hold the
// picture in several sizes; drawing picks the one made for the size drawn:
// the system icon size, or half of it with DP_MINI.
#include <os2.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/diagnostics.h"
#include "gpi/surface.h"
#include "pm/program_resources.h"

namespace {

// Maps each handle that WinLoadPointer gave out to the program's resource it loaded; one mutex
// guards both the map and the handle counter.
struct PointerTable {
    std::mutex mutex;
    std::unordered_map<HPOINTER, const POINTERRES *> loaded;
    // Each load takes this value and advances it by one, so loading the same resource twice gives
    // two distinct handles.
    HPOINTER next = 0x00030001;
};

PointerTable &pointers()
{
    // Allocated once and never deleted, so the table stays usable even while static destructors
    // run.
    static auto *table = new PointerTable;
    return *table;
}

// The lock covers only the lookup; the resource it returns belongs to the program's registry, not
// to this table.
const POINTERRES *loadedPointer(HPOINTER hptr)
{
    PointerTable &table = pointers();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.loaded.find(hptr);
    return found == table.loaded.end() ? nullptr : found->second;
}

// The image made for `size`, else the nearest in size.
const POINTERIMAGERES *imageFor(const POINTERRES &pointer, LONG size)
{
    const POINTERIMAGERES *best = nullptr;
    long bestDistance = 0;
    for (ULONG i = 0; i < pointer.cImages; ++i) {
        const POINTERIMAGERES &image = pointer.pImages[i];
        if (image.pixels == nullptr || image.cx == 0 || image.cy == 0)
            continue;
        // Distance adds the width and height differences; ties keep the earlier image. Example for
        // size 32: 16x16 scores 32, 40x40 scores 16, so 40x40 wins. Images without pixels or with
        // a zero side are skipped, and null means none was usable.
        const long distance = std::labs(static_cast<long>(image.cx) - size) +
                              std::labs(static_cast<long>(image.cy) - size);
        if (!best || distance < bestDistance) {
            best = &image;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<uint32_t> scaled(const POINTERIMAGERES &image, LONG size)
{
    // Nearest-neighbour scaling of a row-major image: output row r reads source row r*cy/size, so
    // a 48-row image drawn at 32 maps row 31 to 46.
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    for (LONG row = 0; row < size; ++row) {
        const ULONG sourceRow = static_cast<ULONG>(row) * image.cy / size;
        for (LONG column = 0; column < size; ++column) {
            const ULONG sourceColumn = static_cast<ULONG>(column) * image.cx / size;
            pixels[static_cast<size_t>(row) * size + column] =
                image.pixels[sourceRow * image.cx + sourceColumn];
        }
    }
    return pixels;
}

} // namespace

// The owner window is ignored; null when the module holds no pointer with that id.
extern "C" HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE hmod, ULONG idres)
{
    const POINTERRES *pointer = os2::pm::findPointer(hmod, idres);
    if (pointer == nullptr)
        return NULLHANDLE;
    PointerTable &table = pointers();
    std::lock_guard<std::mutex> lock(table.mutex);
    const HPOINTER hptr = table.next++;
    table.loaded[hptr] = pointer;
    return hptr;
}

extern "C" BOOL APIENTRY WinDestroyPointer(HPOINTER hptr)
{
    PointerTable &table = pointers();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Only the handle is forgotten; the resource stays in the registry. An unknown handle gives
    // FALSE.
    return table.loaded.erase(hptr) ? TRUE : FALSE;
}

extern "C" BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs)
{
    // Any flag other than DP_MINI is refused with a diagnostic.
    if (fs & ~static_cast<ULONG>(DP_MINI)) {
        os2::diagnostic("WinDrawPointer: drawing flags 0x%lx are not supported",
                        static_cast<unsigned long>(fs & ~static_cast<ULONG>(DP_MINI)));
        return FALSE;
    }
    const POINTERRES *pointer = loadedPointer(hptr);
    if (pointer == nullptr || hps == NULLHANDLE)
        return FALSE;
    const LONG iconSize = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
    // With a 32-pixel system icon, DP_MINI draws at 16.
    const LONG size = (fs & DP_MINI) ? iconSize / 2 : iconSize;
    const POINTERIMAGERES *image = imageFor(*pointer, size);
    if (image == nullptr)
        return FALSE;
    // An exact fit is drawn straight from the resource; any other size goes through a scaled copy.
    if (image->cx == static_cast<ULONG>(size) && image->cy == static_cast<ULONG>(size)) {
        os2::gpi::drawImage(hps, x, y, size, size, image->pixels);
        return TRUE;
    }
    const std::vector<uint32_t> pixels = scaled(*image, size);
    os2::gpi::drawImage(hps, x, y, size, size, pixels.data());
    return TRUE;
}
