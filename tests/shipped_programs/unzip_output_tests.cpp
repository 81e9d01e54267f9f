// The installer reads UnZip's output line by line, so the unzip program that
// setup files carry prints exactly what the system's Info-ZIP UnZip prints:
// the same listing, extraction lines, member bytes, test report and exit
// status, on the archives the installer meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/host_files.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

const char *const kSystemUnzip = "/usr/bin/unzip";

struct UnzipRun {
    std::string output; // standard output and error in one pipe, as the installer reads them
    int status;
};

// Runs UNZIP ARGUMENTS in a fresh folder named "run" under `scratch`, so
// that both programs see the same relative paths.
UnzipRun runIn(const std::string &folder, const std::string &unzip, const std::string &arguments)
{
    std::filesystem::remove_all(folder);
    makeHostDirectories(folder);
    const std::string command = "cd '" + folder + "' && TZ=UTC " + unzip + " " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    UnzipRun run{"", -1};
    char buffer[4096];
    size_t count;
    while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, count);
    if (pipe) {
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// The extracted tree: each path with its content or link target.
std::string treeOf(const std::string &folder)
{
    std::string tree;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            tree += name + " -> " + std::filesystem::read_symlink(entry.path()).string() + "\n";
        else if (entry.is_directory())
            tree += name + "/\n";
        else
            tree += name + ": " + readHostFile(entry.path().string()) + "\n";
    }
    return tree;
}

void damageMemberData(const std::string &archive, const std::string &marker)
{
    std::string bytes = readHostFile(archive);
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x20;
    writeHostFile(archive, bytes);
}

TEST(ShippedUnzip, PrintsWhatTheSystemsUnzipPrints)
{
    ScratchDirectory scratch;
    const std::string shipped = std::string(TOLVANE_BIN_DIR) + "/unzip";
    const std::string archive = scratch.path("test.zip");
    buildArchive(archive, {{"TOLVANE.CFG", "RUNPROGRAM=install.sh\nUNZIPFILES=*\n"},
                           {"my file.txt", std::string(1892, 'x')},
                           {"install.sh", "#!/bin/sh\necho installed\n", true},
                           {"README", "no dot in this name\n"},
                           {"sub/notes.txt", "stored as it is, a name in a folder\n"},
                           {"sub/deeper/deep.dat", "deep\n"},
                           {"empty.d/", ""}});
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c", "cd " + scratch.path() + " && ln -s README link.lnk && "
                                               "zip -qy test.zip link.lnk && echo 'a comment' | zip -qz test.zip"}),
              0);
    const std::string bzipped = scratch.path("bzip2.zip");
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c", "cd " + scratch.path() + " && seq 1 5000 >numbers.txt && "
                                               "zip -qZ bzip2 bzip2.zip numbers.txt"}),
              0);
    const std::string damaged = scratch.path("damaged.zip");
    makeHostDirectories(scratch.path("damaged"));
    writeHostFile(scratch.path("damaged/good.txt"), std::string(3000, 'g'));
    writeHostFile(scratch.path("damaged/bad.txt"), std::string(2000, 'q') + "THE MARKER" + std::string(2000, 'r'));
    // bad.txt is stored, so that its bytes can be damaged.
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c", "cd " + scratch.path("damaged") +
                                               " && zip -q ../damaged.zip good.txt && zip -q0 ../damaged.zip bad.txt"}),
              0);
    damageMemberData(damaged, "THE MARKER");

    // Each command with the status the system's UnZip ends it with, so that
    // a case that went wrong for both programs alike is seen.
    const struct {
        std::string arguments;
        int status;
    } commands[] = {
        {"-lC " + archive + " '*'", 0},
        {"-lC " + archive + " '*.*'", 0},
        {"-oC " + archive + " '*'", 0},
        {"-oC " + archive + " '*.*'", 0},
        {"-pC " + archive + " tolvane.cfg", 0},
        {"-pC " + archive + " NOPE.CFG", 11},
        {"-oC " + archive + " 'NOPE.*'", 11},
        {"-t " + archive, 0},
        {"-lC " + bzipped + " '*'", 0},
        {"-oC " + bzipped + " '*'", 0},
        {"-t " + bzipped, 0},
        {"-oC " + damaged + " '*'", 2},
        {"-t " + damaged, 2},
        {"-lC " + scratch.path("missing.zip") + " '*'", 9},
        {"-pC " + scratch.path("missing.zip") + " TOLVANE.CFG", 9},
    };
    const std::string folder = scratch.path("run");
    for (const auto &command : commands) {
        SCOPED_TRACE("unzip " + command.arguments);
        const UnzipRun expected = runIn(folder, kSystemUnzip, command.arguments);
        ASSERT_EQ(expected.status, command.status) << expected.output;
        const std::string expectedTree = treeOf(folder);
        const UnzipRun actual = runIn(folder, shipped, command.arguments);
        EXPECT_EQ(actual.output, expected.output);
        EXPECT_EQ(actual.status, expected.status);
        EXPECT_EQ(treeOf(folder), expectedTree);
    }
}

// The sizes of the reads that took UNZIP ARGUMENTS's output from a pipe, each
// as large as the pipe, made as soon as anything was there to read.
std::vector<std::string> readsOfOutput(const std::string &folder, const std::string &unzip,
                                       const std::string &arguments)
{
    std::filesystem::remove_all(folder);
    makeHostDirectories(folder);
    FILE *pipe = popen(("cd '" + folder + "' && " + unzip + " " + arguments + " 2>&1").c_str(), "r");
    std::vector<std::string> reads;
    std::string buffer(65536, '\0');
    ssize_t count;
    while (pipe && (count = read(fileno(pipe), buffer.data(), buffer.size())) > 0)
        reads.emplace_back(buffer.data(), count);
    if (pipe)
        pclose(pipe);
    return reads;
}

TEST(ShippedUnzip, WritesEachLineWholeIntoAPipe)
{
    // The installer reads the output through a pipe, line by line: a line
    // in pieces wakes it once a piece.
    ScratchDirectory scratch;
    const std::string shipped = std::string(TOLVANE_BIN_DIR) + "/unzip";
    const std::string archive = scratch.path("many.zip");
    std::vector<ArchiveMember> members;
    for (int member = 0; member < 400; ++member)
        members.push_back({"dir/member" + std::to_string(member) + ".txt", "content\n"});
    buildArchive(archive, members);

    for (const std::string &arguments : {"-lC " + archive + " '*'", "-oC " + archive + " '*'"}) {
        SCOPED_TRACE("unzip " + arguments);
        const std::vector<std::string> reads = readsOfOutput(scratch.path("run"), shipped, arguments);
        ASSERT_FALSE(reads.empty());
        size_t lines = 0;
        for (const std::string &read : reads) {
            EXPECT_EQ(read.back(), '\n') << "a read ended inside a line: " << read.substr(read.size() - 40);
            lines += std::count(read.begin(), read.end(), '\n');
        }
        EXPECT_GT(lines, 400u);
    }
}

} // namespace
} // namespace tolvane::test
