// What a packed file's shell stub tests before it runs anything: the
// checksums of the installer's and the unzip program's regions (with cksum,
// or with crc32 where BusyBox has no cksum), every member's CRC for
// --check, and whether the installer can start at all, said in the
// loader's own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "selfextract/stub_runs.h"
#include "support/installer_process.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// Reads four bytes at `at` as a little-endian number, with bounds checks: 01 02 03 04 gives
// 0x04030201. The top byte is widened first, so shifting it by 24 cannot overflow int.
uint32_t little32(const std::vector<uint8_t> &bytes, size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | uint32_t{bytes.at(at + 3)} << 24;
}

uint16_t little16(const std::vector<uint8_t> &bytes, size_t at)
{
    return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// The regions of a packed file, found through its header fields as the
// installer finds them: the installer from its LX header on, and the unzip
// module behind it.
struct PackedRegions {
    uint32_t installerHeader;
    uint32_t installerEnd;
    uint32_t unzipEnd;
};

// The offset at 0x3C gives the installer's header, and the installer ends at the sum of that
// header's fields at 0x88 and 0x8C. The unzip module is laid out the same way and starts there, so
// its offsets are added to installerEnd. With the header at 0x80 and fields 0x1000 and 0x200,
// installerEnd is 0x1200.
PackedRegions regionsOf(const std::vector<uint8_t> &bytes)
{
    PackedRegions regions;
    regions.installerHeader = little32(bytes, 0x3C);
    regions.installerEnd = little32(bytes, regions.installerHeader + 0x88) +
                           little32(bytes, regions.installerHeader + 0x8C);
    const uint32_t unzipHeader = regions.installerEnd + little32(bytes, regions.installerEnd + 0x3C);
    regions.unzipEnd =
        regions.installerEnd + little32(bytes, unzipHeader + 0x88) + little32(bytes, unzipHeader + 0x8C);
    return regions;
}

// Flips the lowest bit of one byte and rewrites the whole file; a single changed bit always
// changes a CRC.
void flipByte(const std::string &path, uint32_t offset)
{
    std::vector<uint8_t> bytes = readHostBytes(path);
    bytes.at(offset) ^= 0x01;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The first byte of a member's data, from its local header in the file.
uint32_t memberDataOffset(const std::vector<uint8_t> &bytes, const std::string &name)
{
    const std::string header = std::string("PK\x03\x04", 4);
    const std::string text(bytes.begin(), bytes.end());
    // Scans local headers from the front, reading the name length at +26, the extra length at +28
    // and the name at +30. The data starts after the name and the extra field. Throws when no
    // header carries the name.
    for (size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) {
        const uint16_t nameLength = little16(bytes, at + 26);
        if (text.compare(at + 30, nameLength, name) == 0 && nameLength == name.size())
            return static_cast<uint32_t>(at + 30 + nameLength + little16(bytes, at + 28));
    }
    throw std::runtime_error("no member " + name);
}

// One region to damage, the name the stub gives that region, and the shell the stub runs under.
struct Damage {
    const char *name;
    const char *part;  // as the stub names it
    bool inUnzipRegion;
    StubShell shell;
};

// Lets gtest print the parameter by its name.
void PrintTo(const Damage &damage, std::ostream *out)
{
    *out << damage.name;
}

class DamagedSetupFile : public SetupFileStub, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSetupFile, SaysSoAndRunsNothingFromIt)
{
    const Damage &damage = GetParam();
    buildProduct();
    ASSERT_EQ(pack(), 0);
    const PackedRegions regions = regionsOf(readHostBytes(setupPath));
    // Flips the byte midway through the chosen region: with the installer from 0x80 to 0x1200,
    // that byte is at 0x940, far from either edge.
    flipByte(setupPath, damage.inUnzipRegion ? (regions.installerEnd + regions.unzipEnd) / 2
                                             : (regions.installerHeader + regions.installerEnd) / 2);

    const std::string target = drives.outside("unpacked");
    // A plain run, /P, --list and --extract must each refuse with status 1, the same one-line
    // message and no standard output.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"/P"}, std::vector<std::string>{"--list"},
          std::vector<std::string>{"--extract", target}}) {
        const StubRun refused = run(damage.shell, arguments);
        EXPECT_EQ(refused.status, 1) << refused.errors;
        EXPECT_EQ(refused.errors, setupPath + ": this file is damaged: its " + damage.part +
                                      " does not match the checksum it was packed with. Fetch the file again.\n");
        EXPECT_EQ(refused.output, "");
    }
    // --check still runs, but it reports the region as damaged on standard output and ends with 1.
    const StubRun check = run(damage.shell, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(contains(check.output, std::string(damage.part) + ": damaged")) << check.output;
    // No extraction target appears, even after --extract.
    EXPECT_FALSE(hostObjectExists(target));
    expectInstallProgramNotRun();
    expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Regions, DamagedSetupFile,
    ::testing::Values(Damage{"InstallerRegion", "installer program", false, kDash},
                      Damage{"UnzipRegion", "unzip program", true, kDash},
                      Damage{"InstallerRegionCheckedWithCrc32", "installer program", false, kBusyboxAppletsOnly},
                      Damage{"UnzipRegionCheckedWithCrc32", "unzip program", true, kBusyboxAppletsOnly}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

TEST_F(SetupFileStub, CheckNamesADamagedMember)
{
    buildProduct();
    ASSERT_EQ(pack(), 0);
    // Only README's data changes, so both region checksums stay sound and the member check must
    // name README.
    flipByte(setupPath, memberDataOffset(readHostBytes(setupPath), "README"));

    const StubRun check = run(kDash, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(contains(check.output, "installer program: sound\nunzip program: sound\n")) << check.output;
    EXPECT_TRUE(contains(check.output, "README")) << check.output << check.errors;
    EXPECT_FALSE(contains(check.output, "No errors detected")) << check.output;
    expectNothingLeft();
}

TEST_F(SetupFileStub, WithoutAnyChecksumToolItRefusesToRunAnything)
{
    buildProduct();
    ASSERT_EQ(pack(), 0);
    const std::string applets = drives.outside("applets");
    makeHostDirectories(applets);
    // PATH holds only these six BusyBox applets, which leaves the stub neither cksum nor crc32.
    for (const char *applet : {"mktemp", "tail", "head", "chmod", "rm", "cat"})
        fs::create_symlink("/bin/busybox", applets + "/" + applet);

    std::vector<std::string> entries = environment();
    entries.push_back("PATH=" + applets);
    InstallerProcess stub({"/bin/busybox", "sh", setupPath}, entries);
    EXPECT_EQ(stub.waitForExit(), 1);
    EXPECT_TRUE(contains(stub.standardError(), "cannot check this file: the system has neither cksum nor crc32"))
        << stub.standardError();
    expectInstallProgramNotRun();
    expectNothingLeft();
}

// /bin/true with its C library renamed to one that no system has: the
// loader refuses to start it, as it refuses an installer whose libraries
// are missing on the target.
void writeUnloadableProgram(const std::string &path)
{
    std::vector<uint8_t> bytes = readHostBytes("/bin/true");
    std::string text(bytes.begin(), bytes.end());
    // The trailing NUL means only the exact name matches, and the replacement has the same length,
    // so nothing else in the file moves.
    const std::string library = std::string("libc.so.6") + '\0';
    const size_t at = text.find(library);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, library.size(), std::string("libq.so.6") + '\0');
    writeHostFile(path, text);
    chmod(path.c_str(), 0755);
}

// Parameterized by the shell the stub runs under.
class UnloadableInstaller : public StubUnderShell {};

TEST_P(UnloadableInstaller, IsReportedInTheLoadersWordsWithStatusOne)
{
    buildProduct();
    const std::string installer = drives.outside("unloadable");
    writeUnloadableProgram(installer);
    // The unloadable program is packed as the installer in place of the default one.
    ASSERT_EQ(pack({"--installer", installer}), 0);

    const StubRun refused = run(GetParam(), {});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.errors, setupPath + ": the installer cannot run here:\n")) << refused.errors;
    EXPECT_TRUE(contains(refused.errors, "/installer: error while loading shared libraries: libq.so.6: "
                                         "cannot open shared object file"))
        << refused.errors;
    // linesOf counts distinct lines, so standard error must hold exactly two different lines: the
    // stub's heading and the loader's reason.
    EXPECT_EQ(linesOf(refused.errors).size(), 2u) << "one reason, not one per directory:\n" << refused.errors;
    expectInstallProgramNotRun();
    expectNothingLeft();
}

// Dash, bash and BusyBox must each report the loader's reason the same way.
INSTANTIATE_TEST_SUITE_P(Shells, UnloadableInstaller, ::testing::Values(kDash, kBash, kBusybox),
                         [](const ::testing::TestParamInfo<StubShell> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvane::test
