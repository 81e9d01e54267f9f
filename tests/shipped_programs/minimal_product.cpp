/*
 * Builds a scratch product holding only an executable install.sh, runs the built tolvane-pack on
 * it to write setupFile, and returns the packer's exit status.
 */
#include "minimal_product.h"

#include <filesystem>

#include "support/unzip_fixtures.h"

namespace tolvane::test {

int packMinimalProduct(const ScratchDirectory &scratch, const std::string &setupFile,
                       const std::vector<std::string> &extra)
{
    const std::string product = scratch.path("product");
    makeHostDirectories(product);
    writeHostFile(product + "/install.sh", "#!/bin/sh\n");
    // The add option keeps the bits the file already has and only joins owner execute to them.
    std::filesystem::permissions(product + "/install.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    std::vector<std::string> command = {std::string(TOLVANE_BIN_DIR) + "/tolvane-pack", product,
                                        "--run", "install.sh", "-o", setupFile};
    // Extra options go after -o, so a case such as --unzip /usr/bin/unzip ends the command line.
    command.insert(command.end(), extra.begin(), extra.end());
    return runHostProgram(command);
}

} // namespace tolvane::test
