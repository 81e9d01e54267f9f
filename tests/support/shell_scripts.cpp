/*
 * Writes a "#!/bin/sh" script with a closing newline, then sets mode 0755 so that it can be
 * executed; throws if chmod fails.
 */
#include "support/shell_scripts.h"

#include <stdexcept>
#include <sys/stat.h>

#include "support/host_files.h"

namespace tolvane::test {

std::string writeShellScript(const std::string &path, const std::string &body)
{
    writeHostFile(path, "#!/bin/sh\n" + body + "\n");
    if (chmod(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + path + " executable");
    return path;
}

} // namespace tolvane::test
