// The self-extracting file's shell stub, through real packed files and the
// real UnZip: the checksums it tests before anything runs, what it says when
// the installer cannot start, and the options it answers itself (--help,
// --version, --list, --check, --extract) under the shells users have.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "selfextract/setup_file_fixture.h"
#include "support/installer_process.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// One finished run of the stub: its exit status and everything it wrote to standard output and to
// standard error.
struct StubRun {
    int status;
    std::string output;
    std::string errors;
};

struct StubShell {
    const char *name;
    std::vector<std::string> command; // runs a script file given as its argument
    bool busyboxAppletsOnly;          // PATH holds BusyBox's applets and nothing else
};

// Lets GoogleTest show a shell parameter by its name in messages instead of dumping the struct's
// bytes.
void PrintTo(const StubShell &shell, std::ostream *out)
{
    *out << shell.name;
}

const StubShell kDash{"Dash", {"/bin/dash"}, false};
const StubShell kBash{"Bash", {"/bin/bash"}, false};
const StubShell kBusybox{"Busybox", {"/bin/busybox", "sh"}, false};
// BusyBox as Debian builds it has crc32 but no cksum.
const StubShell kBusyboxAppletsOnly{"BusyboxAppletsOnly", {"/bin/busybox", "sh"}, true};

// Reads a little-endian 32-bit field at a byte offset. at() throws when the four bytes run past
// the end, so a short file fails the test instead of being read beyond its buffer. The top byte is
// widened to uint32_t before its shift by 24, because a promoted int could overflow there.
uint32_t little32(const std::vector<uint8_t> &bytes, size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | uint32_t{bytes.at(at + 3)} << 24;
}

// The 16-bit counterpart; two bytes always fit, so the cast loses nothing.
uint16_t little16(const std::vector<uint8_t> &bytes, size_t at)
{
    return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// The regions of a packed file, found through its header fields as the
// installer finds them: the installer from its LX header on, and the unzip
// module behind it.
struct PackedRegions {
    // File offset of the installer's header, taken from the 32-bit field at 0x3C.
    uint32_t installerHeader;
    // First byte past the installer, which is also where the unzip module starts.
    uint32_t installerEnd;
    // First byte past the unzip module.
    uint32_t unzipEnd;
};

PackedRegions regionsOf(const std::vector<uint8_t> &bytes)
{
    PackedRegions regions;
    regions.installerHeader = little32(bytes, 0x3C);
    // The installer ends at the sum of the two fields at 0x88 and 0x8C past its header.
    regions.installerEnd = little32(bytes, regions.installerHeader + 0x88) +
                           little32(bytes, regions.installerHeader + 0x8C);
    // The unzip module's fields are read relative to its own start. For example, with installerEnd
    // at 0x10000 and 0x80 in that module's 0x3C field, its header is at 0x10080.
    const uint32_t unzipHeader = regions.installerEnd + little32(bytes, regions.installerEnd + 0x3C);
    regions.unzipEnd =
        regions.installerEnd + little32(bytes, unzipHeader + 0x88) + little32(bytes, unzipHeader + 0x8C);
    return regions;
}

// Toggles the lowest bit, so the byte changes whatever its value was, then rewrites the whole
// file. An offset past the end throws before the file is opened for writing.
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
    // Each search restarts one byte past the last hit, so a signature that happens to lie inside
    // compressed data is also tried, and it only matches if its name field does.
    for (size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) {
        const uint16_t nameLength = little16(bytes, at + 26);
        // In a local header the name length sits at 26, the extra field's length at 28, and the
        // name itself at 30. Data follows the name and extra field: a README header at 100 with a
        // 28-byte extra field gives 100+30+6+28 = 164.
        if (text.compare(at + 30, nameLength, name) == 0 && nameLength == name.size())
            return static_cast<uint32_t>(at + 30 + nameLength + little16(bytes, at + 28));
    }
    // A name that the file does not hold ends the test with an exception that names it.
    throw std::runtime_error("no member " + name);
}

// The files and sizes of an UnZip listing: the length is right-aligned in 9
// columns, the date follows, and the name starts at column 30; a directory's
// name ends in "/".
std::map<std::string, uintmax_t> listedSizes(const std::string &listing)
{
    std::map<std::string, uintmax_t> sizes;
    // Only lines with a digit at column 8 and a '-' at column 15 count as entries, which leaves
    // out the heading and the dashed rules. stoull skips the leading spaces of the size, and a
    // repeated name keeps the size given last.
    for (const std::string &line : linesOf(listing))
        if (line.size() > 30 && std::isdigit(static_cast<unsigned char>(line[8])) && line[15] == '-' &&
            line.back() != '/')
            sizes[line.substr(30)] = std::stoull(line.substr(0, 9));
    return sizes;
}

std::set<std::string> filesUnder(const std::string &directory)
{
    std::set<std::string> files;
    // Paths are made relative to directory so that they compare directly with productFiles;
    // directories themselves are left out.
    for (const auto &entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), directory).string());
    return files;
}

std::string packerVersion()
{
    // The exit status is not checked; only the printed text is used, compared whole against the
    // stub's --version line.
    InstallerProcess packer({packerProgram(), "--version"}, {});
    packer.waitForExit();
    return packer.standardOutput();
}

// Adds to the packed-file fixture a way to run its stub under a chosen shell and a check that the
// install program never ran.
class SetupFileStub : public SelfExtractingFile {
protected:
    // "SHELL setup.exe ARGUMENTS...", to its end.
    StubRun run(const StubShell &shell, const std::vector<std::string> &arguments)
    {
        InstallerProcess process(commandLine(shell, arguments), environmentFor(shell));
        const int status = process.waitForExit();
        return {status, process.standardOutput(), process.standardError()};
    }

    std::vector<std::string> commandLine(const StubShell &shell, const std::vector<std::string> &arguments) const
    {
        // The shell's words come first, so BusyBox gets its "sh" before the script path, and the
        // arguments follow unchanged.
        std::vector<std::string> command = shell.command;
        command.push_back(setupPath);
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    std::vector<std::string> environmentFor(const StubShell &shell)
    {
        std::vector<std::string> entries = environment();
        if (shell.busyboxAppletsOnly) {
            const std::string applets = drives.outside("applets");
            // The directory's existence shows that the applet links were already made earlier in
            // this test.
            if (!fs::exists(applets)) {
                makeHostDirectories(applets);
                EXPECT_EQ(runHostProgram({"/bin/busybox", "--install", "-s", applets}), 0);
                // The crc32 path is only exercised when cksum is absent from the applets.
                EXPECT_FALSE(fs::exists(applets + "/cksum")) << "the case needs a BusyBox without cksum";
            }
            entries.push_back("PATH=" + applets);
        }
        return entries;
    }

    void expectInstallProgramNotRun() const
    {
        // A report at reportPath would be the install program's trace, so its absence shows the
        // stub stopped before starting it.
        EXPECT_FALSE(hostObjectExists(reportPath)) << "the install program ran";
    }
};

class StubUnderShell : public SetupFileStub, public ::testing::WithParamInterface<StubShell> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps an absent shell from failing every test of its instantiation;
        // the program checked is the command's first word.
        if (!programExists(GetParam().command.front()))
            GTEST_SKIP() << GetParam().command.front() << " is not installed";
    }
};

class StubOptions : public StubUnderShell {};

TEST_P(StubOptions, AnswersEachOfItsOptionsItselfAndInstallsNothing)
{
    const StubShell &shell = GetParam();
    // buildProduct lays out the product tree and pack writes setupPath from it; every run below
    // uses that one file.
    buildProduct();
    ASSERT_EQ(pack(), 0);

    const StubRun help = run(shell, {"--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    // Each word is a piece of the usage text, and each missing piece is reported on its own.
    for (const char *word : {"/P ", "/L[FILE]", "/ZFILE", "/UFILE", "-- ARGS", "--help", "-h", "--version",
                             "--list", "--check", "--extract DIR", "--extract=DIR", "refuses an option",
                             "255", "C: is", "D:, E:", "Z: is", "TMPDIR", "WAYLAND_DISPLAY", "OS2_DISPLAY"})
        EXPECT_TRUE(contains(help.output, word)) << word << " is missing from --help:\n" << help.output;
    // The short option must print exactly what --help prints.
    EXPECT_EQ(run(shell, {"-h"}).output, help.output);

    const StubRun version = run(shell, {"--version"});
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(version.output, "Tolvane self-extracting installer, packed by " + packerVersion());

    const StubRun list = run(shell, {"--list"});
    EXPECT_EQ(list.status, 0) << list.errors;
    std::map<std::string, uintmax_t> listed = listedSizes(list.output);
    // erase returns 1 only if the listing named TOLVANE.CFG. It is then dropped from the size
    // comparison, as the loop below drops it too.
    EXPECT_EQ(listed.erase("TOLVANE.CFG"), 1u) << list.output;
    std::map<std::string, uintmax_t> sizes;
    for (const std::string &file : productFiles)
        if (file != "TOLVANE.CFG")
            sizes[file] = fs::file_size(product + "/" + file);
    // Equal maps mean the listing names every other product file and nothing more, each with its
    // size on disk.
    EXPECT_EQ(listed, sizes);

    const StubRun check = run(shell, {"--check"});
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    // Both embedded programs must be reported sound, in this order, ahead of UnZip's own test
    // summary.
    EXPECT_TRUE(contains(check.output, "installer program: sound\nunzip program: sound\n")) << check.output;
    EXPECT_TRUE(contains(check.output, "No errors detected")) << check.output;

    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--extract", drives.outside("unpacked here")},
          std::vector<std::string>{"--extract=" + drives.outside("unpacked there")}}) {
        const StubRun extract = run(shell, arguments);
        EXPECT_EQ(extract.status, 0) << extract.errors;
        // The target is taken back out of the arguments: either the second word, or the text after
        // the ten characters of "--extract=".
        const std::string target = arguments.size() == 2 ? arguments[1] : arguments[0].substr(10);
        EXPECT_EQ(filesUnder(target), productFiles);
    }

    // Each case is a misuse: an extra word, or --extract with no directory. Each must end with
    // status 2 and point the user to --help.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--list", "extra"}, std::vector<std::string>{"--extract"},
          std::vector<std::string>{"--extract="}, std::vector<std::string>{"--help", "extra"}}) {
        const StubRun wrong = run(shell, arguments);
        EXPECT_EQ(wrong.status, 2) << arguments[0];
        EXPECT_TRUE(contains(wrong.errors, "Try '" + setupPath + " --help'.")) << wrong.errors;
    }
    // Checked once after every run, so a single check covers all the options above.
    expectInstallProgramNotRun();
    expectNothingLeft();
}

TEST_P(StubOptions, ASignalStopsTheUnzipProgramAndLeavesNothing)
{
    // A listing longer than a pipe holds keeps UnZip writing into a pipe
    // that the test has stopped reading.
    makeHostDirectories(product);
    // Each listed line is about 30 columns plus a name of about 48 characters, so 3000 entries
    // make roughly 235,000 bytes, far past a Linux pipe's default 64 KiB.
    for (int file = 0; file < 3000; file++)
        writeHostFile(product + "/a file name that makes the listing long " + std::to_string(file) + ".txt", "");
    writeHostFile(product + "/install.sh", "#!/bin/sh\n");
    chmod((product + "/install.sh").c_str(), 0755);
    ASSERT_EQ(pack(), 0);
    const std::string pipePath = drives.outside("listing");
    // A named pipe lets the test hold the stub's standard output and stop draining it whenever it
    // chooses.
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);

    // sh opens the FIFO as its standard output and then execs the stub. $0 is the pipe path and
    // "$@" is the shell's words plus setupPath, so --list comes last. exec lets the stub take over
    // sh's process, so the signal below reaches the stub.
    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$@\" --list >\"$0\"", pipePath};
    for (const std::string &word : commandLine(GetParam(), {}))
        command.push_back(word);
    InstallerProcess stub(command, environmentFor(GetParam()));
    // Not blocking, so that a stub that never writes fails the test instead
    // of stopping it.
    const int listing = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Opening the read end lets the stub's own open for writing go ahead; until then sh waits
    // there.
    ASSERT_GE(listing, 0);
    pollfd reader{listing, POLLIN, 0};
    char buffer[65536];
    // Waits up to 30 seconds for the listing to begin, then reads one byte only, so the pipe stays
    // close to full and UnZip blocks on writing.
    ASSERT_EQ(poll(&reader, 1, 30000), 1);
    ASSERT_EQ(read(listing, buffer, 1), 1) << "the listing has started";

    stub.sendSignal(SIGTERM);
    // The stub must end with 255 on SIGTERM and must already have removed its temporary files,
    // which expectNothingLeft checks at once.
    EXPECT_EQ(stub.waitForExit(), 255);
    expectNothingLeft();
    // The pipe hangs up only when every writer, UnZip included, has gone;
    // the test does not read on, so an UnZip left running stays blocked.
    pollfd hangUp{listing, 0, 0};
    // poll reports POLLHUP even when no events are asked for; the 10 seconds give a signalled
    // UnZip time to exit.
    EXPECT_EQ(poll(&hangUp, 1, 10000), 1);
    EXPECT_TRUE(hangUp.revents & POLLHUP) << "the unzip program still runs";
    close(listing);
}

// Each shell becomes one instantiation named by its name field, for example
// Shells/StubOptions.ASignalStopsTheUnzipProgramAndLeavesNothing/Dash.
INSTANTIATE_TEST_SUITE_P(Shells, StubOptions, ::testing::Values(kDash, kBash, kBusybox, kBusyboxAppletsOnly),
                         [](const ::testing::TestParamInfo<StubShell> &info) { return std::string(info.param.name); });

// One way of damaging a packed file, used as a test parameter.
struct Damage {
    // Suffix of the test's name.
    const char *name;
    const char *part;  // as the stub names it
    // Whether the flipped byte lies in the unzip module rather than in the installer.
    bool inUnzipRegion;
    // The shell that runs the damaged file, which decides whether cksum or crc32 checks it.
    StubShell shell;
};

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
    // The flipped byte sits midway through the chosen region: an installer header at 0x80 with
    // installerEnd at 0x8080 gets 0x4080 flipped.
    flipByte(setupPath, damage.inUnzipRegion ? (regions.installerEnd + regions.unzipEnd) / 2
                                             : (regions.installerHeader + regions.installerEnd) / 2);

    const std::string target = drives.outside("unpacked");
    // Every way in must be stopped by the checksum: a plain run, /P, --list and --extract each
    // refuse with status 1 and the same message, and print nothing on standard output.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"/P"}, std::vector<std::string>{"--list"},
          std::vector<std::string>{"--extract", target}}) {
        const StubRun refused = run(damage.shell, arguments);
        EXPECT_EQ(refused.status, 1) << refused.errors;
        EXPECT_EQ(refused.errors, setupPath + ": this file is damaged: its " + damage.part +
                                      " does not match the checksum it was packed with. Fetch the file again.\n");
        EXPECT_EQ(refused.output, "");
    }
    // --check reports the damaged part on standard output instead of refusing with the message
    // above.
    const StubRun check = run(damage.shell, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(contains(check.output, std::string(damage.part) + ": damaged")) << check.output;
    // The target was never created, so the refused --extract wrote nothing at all.
    EXPECT_FALSE(hostObjectExists(target));
    expectInstallProgramNotRun();
    expectNothingLeft();
}

// Each region is damaged once under Dash with the fixture's PATH, and again under the applets-only
// BusyBox, where crc32 does the checking.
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
    // The flip lands on the first byte of README's stored data, so both embedded programs stay
    // sound and only UnZip's test of that member fails.
    flipByte(setupPath, memberDataOffset(readHostBytes(setupPath), "README"));

    const StubRun check = run(kDash, {"--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(contains(check.output, "installer program: sound\nunzip program: sound\n")) << check.output;
    EXPECT_TRUE(contains(check.output, "README")) << check.output << check.errors;
    // With a member damaged, UnZip's summary of a clean test must not appear.
    EXPECT_FALSE(contains(check.output, "No errors detected")) << check.output;
    expectNothingLeft();
}

TEST_F(SetupFileStub, WithoutAnyChecksumToolItRefusesToRunAnything)
{
    buildProduct();
    ASSERT_EQ(pack(), 0);
    const std::string applets = drives.outside("applets");
    makeHostDirectories(applets);
    // Only these six applets are linked, so neither cksum nor crc32 is on PATH and the stub must
    // refuse before it unpacks or runs anything.
    for (const char *applet : {"mktemp", "tail", "head", "chmod", "rm", "cat"})
        fs::create_symlink("/bin/busybox", applets + "/" + applet);

    std::vector<std::string> entries = environment();
    entries.push_back("PATH=" + applets);
    // Run directly instead of through a StubShell, because this PATH differs from the applets-only
    // shell's.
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
    // The trailing NUL matches a whole library name, and the new name has the same length, so no
    // offset in the program moves.
    const std::string library = std::string("libc.so.6") + '\0';
    const size_t at = text.find(library);
    // A fatal assertion in a void helper returns from the helper only; the caller then goes on
    // with a file that was never written.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, library.size(), std::string("libq.so.6") + '\0');
    writeHostFile(path, text);
    chmod(path.c_str(), 0755);
}

class UnloadableInstaller : public StubUnderShell {};

TEST_P(UnloadableInstaller, IsReportedInTheLoadersWordsWithStatusOne)
{
    buildProduct();
    const std::string installer = drives.outside("unloadable");
    writeUnloadableProgram(installer);
    // --installer packs the unloadable program in place of the usual installer.
    ASSERT_EQ(pack({"--installer", installer}), 0);

    const StubRun refused = run(GetParam(), {});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.errors, setupPath + ": the installer cannot run here:\n")) << refused.errors;
    EXPECT_TRUE(contains(refused.errors, "/installer: error while loading shared libraries: libq.so.6: "
                                         "cannot open shared object file"))
        << refused.errors;
    // Exactly two lines: the stub's heading and the loader's single message, however many
    // directories the stub tries.
    EXPECT_EQ(linesOf(refused.errors).size(), 2u) << "one reason, not one per directory:\n" << refused.errors;
    expectInstallProgramNotRun();
    expectNothingLeft();
}

// The applets-only shell is not a parameter here.
INSTANTIATE_TEST_SUITE_P(Shells, UnloadableInstaller, ::testing::Values(kDash, kBash, kBusybox),
                         [](const ::testing::TestParamInfo<StubShell> &info) { return std::string(info.param.name); });

TEST_F(SetupFileStub, TheReadmeShowsWhatHelpPrints)
{
    buildProduct();
    ASSERT_EQ(pack(), 0);
    const StubRun help = run(kDash, {"--help"});
    ASSERT_EQ(help.status, 0);

    const std::string readme = readHostFile(sourceTree() + "/README.md");
    const size_t start = readme.find("Usage: setup.exe");
    ASSERT_NE(start, std::string::npos) << "the README shows no --help";
    // The README block runs from "Usage: setup.exe" up to the closing code fence, and it must
    // equal what --help prints, byte for byte.
    const size_t end = readme.find("```", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(start, end - start), help.output);
}

} // namespace
} // namespace tolvane::test
