// The options that a packed file's shell stub answers itself (--help,
// --version, --list, --check, --extract), through real packed files and the
// real UnZip under the shells users have: none of them installs anything,
// and a signal stops the unzip program the stub started.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "selfextract/stub_runs.h"
#include "support/installer_process.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

// The files and sizes of an UnZip listing: the length is right-aligned in 9
// columns, the date follows, and the name starts at column 30; a directory's
// name ends in "/".
std::map<std::string, uintmax_t> listedSizes(const std::string &listing)
{
    std::map<std::string, uintmax_t> sizes;
    for (const std::string &line : linesOf(listing))
        if (line.size() > 30 && std::isdigit(static_cast<unsigned char>(line[8])) && line[15] == '-' &&
            line.back() != '/')
            sizes[line.substr(30)] = std::stoull(line.substr(0, 9));
    return sizes;
}

std::set<std::string> filesUnder(const std::string &directory)
{
    std::set<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), directory).string());
    return files;
}

std::string packerVersion()
{
    InstallerProcess packer({packerProgram(), "--version"}, {});
    packer.waitForExit();
    return packer.standardOutput();
}

class StubOptions : public StubUnderShell {};

TEST_P(StubOptions, AnswersEachOfItsOptionsItselfAndInstallsNothing)
{
    const StubShell &shell = GetParam();
    buildProduct();
    ASSERT_EQ(pack(), 0);

    const StubRun help = run(shell, {"--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    for (const char *word : {"/P ", "/L[FILE]", "/ZFILE", "/UFILE", "-- ARGS", "--help", "-h", "--version",
                             "--list", "--check", "--extract DIR", "--extract=DIR", "refuses an option",
                             "255", "C: is", "D:, E:", "Z: is", "TMPDIR", "WAYLAND_DISPLAY", "OS2_DISPLAY"})
        EXPECT_TRUE(contains(help.output, word)) << word << " is missing from --help:\n" << help.output;
    EXPECT_EQ(run(shell, {"-h"}).output, help.output);

    const StubRun version = run(shell, {"--version"});
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(version.output, "Tolvane self-extracting installer, packed by " + packerVersion());

    const StubRun list = run(shell, {"--list"});
    EXPECT_EQ(list.status, 0) << list.errors;
    std::map<std::string, uintmax_t> listed = listedSizes(list.output);
    EXPECT_EQ(listed.erase("TOLVANE.CFG"), 1u) << list.output;
    EXPECT_EQ(listed.erase("Shortcut"), 1u) << "the symbolic link is listed too:\n" << list.output;
    std::map<std::string, uintmax_t> sizes;
    for (const std::string &file : productFiles)
        if (file != "TOLVANE.CFG")
            sizes[file] = fs::file_size(product + "/" + file);
    EXPECT_EQ(listed, sizes);

    const StubRun check = run(shell, {"--check"});
    EXPECT_EQ(check.status, 0) << check.output << check.errors;
    EXPECT_TRUE(contains(check.output, "installer program: sound\nunzip program: sound\n")) << check.output;
    EXPECT_TRUE(contains(check.output, "No errors detected")) << check.output;

    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--extract", drives.outside("unpacked here")},
          std::vector<std::string>{"--extract=" + drives.outside("unpacked there")}}) {
        const StubRun extract = run(shell, arguments);
        EXPECT_EQ(extract.status, 0) << extract.errors;
        const std::string target = arguments.size() == 2 ? arguments[1] : arguments[0].substr(10);
        EXPECT_EQ(filesUnder(target), productFiles);
    }

    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--list", "extra"}, std::vector<std::string>{"--extract"},
          std::vector<std::string>{"--extract="}, std::vector<std::string>{"--help", "extra"}}) {
        const StubRun wrong = run(shell, arguments);
        EXPECT_EQ(wrong.status, 2) << arguments[0];
        EXPECT_TRUE(contains(wrong.errors, "Try '" + setupPath + " --help'.")) << wrong.errors;
    }
    expectInstallProgramNotRun();
    expectNothingLeft();
}

TEST_P(StubOptions, ASignalStopsTheUnzipProgramAndLeavesNothing)
{
    // A listing longer than a pipe holds keeps UnZip writing into a pipe
    // that the test has stopped reading.
    makeHostDirectories(product);
    for (int file = 0; file < 3000; file++)
        writeHostFile(product + "/a file name that makes the listing long " + std::to_string(file) + ".txt", "");
    writeHostFile(product + "/install.sh", "#!/bin/sh\n");
    chmod((product + "/install.sh").c_str(), 0755);
    ASSERT_EQ(pack(), 0);
    const std::string pipePath = drives.outside("listing");
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);

    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$@\" --list >\"$0\"", pipePath};
    for (const std::string &word : commandLine(GetParam(), {}))
        command.push_back(word);
    InstallerProcess stub(command, environmentFor(GetParam()));
    // Not blocking, so that a stub that never writes fails the test instead
    // of stopping it.
    const int listing = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(listing, 0);
    pollfd reader{listing, POLLIN, 0};
    char buffer[65536];
    ASSERT_EQ(poll(&reader, 1, 30000), 1);
    ASSERT_EQ(read(listing, buffer, 1), 1) << "the listing has started";

    stub.sendSignal(SIGTERM);
    EXPECT_EQ(stub.waitForExit(), 255);
    expectNothingLeft();
    // The pipe hangs up only when every writer, UnZip included, has gone;
    // the test does not read on, so an UnZip left running stays blocked.
    pollfd hangUp{listing, 0, 0};
    EXPECT_EQ(poll(&hangUp, 1, 10000), 1);
    EXPECT_TRUE(hangUp.revents & POLLHUP) << "the unzip program still runs";
    close(listing);
}

INSTANTIATE_TEST_SUITE_P(Shells, StubOptions, ::testing::Values(kDash, kBash, kBusybox, kBusyboxAppletsOnly),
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
    const size_t end = readme.find("```", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(start, end - start), help.output);
}

} // namespace
} // namespace tolvane::test
