/*
 * Builds a PackError from a message and the current errno's text.
 */
#include "pack_error.h"

#include <cerrno>
#include <cstring>

namespace tolvane::pack {

PackError systemError(const std::string &what)
{
    return PackError(what + ": " + std::strerror(errno));
}

} // namespace tolvane::pack
