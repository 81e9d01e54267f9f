// What every setup file carries besides the product's archive (the stub,
// the installer and the unzip program): the built unzip program unless the
// packer is given another, and all of it within 3 MiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "minimal_product.h"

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
    const std::string setupFile = scratch.path("setup.exe");
    ASSERT_EQ(packMinimalProduct(scratch, setupFile), 0);
    const std::string file = readHostFile(setupFile);
    const uint64_t overhead = archiveStart(file);
    EXPECT_GT(overhead, 1024u * 1024u) << "the installer and the unzip program come first";
    EXPECT_LE(overhead, kOverheadBudget) << "the fixed overhead is " << overhead << " bytes";
}

TEST(SetupFile, CarriesTheBuiltUnzipByDefaultAndTheOneThePackerIsGiven)
{
    ScratchDirectory scratch;
    const std::string builtUnzip = readHostFile(std::string(TOLVANE_BIN_DIR) + "/unzip");
    const std::string systemUnzip = readHostFile("/usr/bin/unzip");
    ASSERT_NE(builtUnzip, systemUnzip);
    const struct {
        const char *sentence;
        std::vector<std::string> options;
        const std::string &carried;
        const std::string &notCarried;
    } cases[] = {
        {"by default the unzip built beside the packer", {}, builtUnzip, systemUnzip},
        {"with --unzip the program named", {"--unzip", "/usr/bin/unzip"}, systemUnzip, builtUnzip},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentence);
        const std::string setupFile = scratch.path("setup.exe");
        ASSERT_EQ(packMinimalProduct(scratch, setupFile, c.options), 0);
        const std::string file = readHostFile(setupFile);
        EXPECT_NE(file.find(c.carried), std::string::npos);
        EXPECT_EQ(file.find(c.notCarried), std::string::npos);
    }
}

} // namespace
} // namespace tolvane::test
