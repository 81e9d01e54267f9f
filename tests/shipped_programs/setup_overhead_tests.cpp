// What every setup file carries besides the product's archive (the stub,
// the installer and the unzip program) stays within 3 MiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/scratch_directory.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

constexpr uint64_t kOverheadBudget = 3 * 1024 * 1024;

uint32_t littleEndian(const std::string &bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Where the archive starts: the local header of its first member, as the
// central directory gives it (the packer makes those offsets count from
// the start of the whole file).
uint64_t archiveStart(const std::string &file)
{
    const size_t end = file.rfind(std::string("PK\5\6", 4));
    const size_t directory = littleEndian(file, end + 16, 4);
    EXPECT_EQ(file.compare(directory, 4, std::string("PK\1\2", 4)), 0) << "the central directory";
    return littleEndian(file, directory + 42, 4);
}

TEST(SetupFile, CarriesAtMostThreeMebibytesBesidesTheProductsArchive)
{
    if (!TOLVANE_SELF_CONTAINED)
        GTEST_SKIP() << "a sanitizer build's installer is not the one that ships";
    ScratchDirectory scratch;
    const std::string product = scratch.path("product");
    makeHostDirectories(product);
    writeHostFile(product + "/install.sh", "#!/bin/sh\n");
    std::filesystem::permissions(product + "/install.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const std::string setupFile = scratch.path("setup.exe");
    ASSERT_EQ(runHostProgram({std::string(TOLVANE_BIN_DIR) + "/tolvane-pack", product, "--run",
                              "install.sh", "-o", setupFile}),
              0);
    const std::string file = readHostFile(setupFile);
    const uint64_t overhead = archiveStart(file);
    EXPECT_GT(overhead, 1024u * 1024u) << "the installer and the unzip program come first";
    EXPECT_LE(overhead, kOverheadBudget) << "the fixed overhead is " << overhead << " bytes";
}

} // namespace
} // namespace tolvane::test
