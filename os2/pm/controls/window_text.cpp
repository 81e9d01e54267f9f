/*
 * Reads a window's text of any length, retrying with a doubled buffer; a failed query gives an
 * empty string.
 */
#include "pm/controls/window_text.h"

#include <vector>

namespace os2::pm::controls {

std::string windowText(HWND hwnd)
{
    std::vector<char> buffer(256);
    for (;;) {
        const LONG length =
            WinQueryWindowText(hwnd, static_cast<LONG>(buffer.size()), buffer.data());
        if (length < 0)
            return {};
        // Only a length below size-1 proves nothing was cut: 255 characters in 256 bytes retries
        // with 512.
        if (static_cast<size_t>(length) + 1 < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace os2::pm::controls
