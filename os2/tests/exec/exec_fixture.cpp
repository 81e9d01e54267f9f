/*
 * Builds the fixture for the exec tests and the helpers they share. SetUp makes a fresh sandbox
 * directory with c and d subdirectories and binds them as drives C: and D:, and TearDown drops the
 * sandbox. The file helpers write and list files below that directory. run moves handles 1 and 2
 * onto one pipe's write end, starts the program, puts the handles back and reads the pipe to its
 * end. An EXEC_ASYNCRESULT child is then waited for. argumentBlock and environmentBlock build the
 * NUL-separated strings that DosExecPgm takes.
 */
#include "exec_fixture.h"

#include "cp/drive_paths.h"
#include "cp/drive_table.h"

#include "dress.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace os2::exectest {

namespace fs = std::filesystem;

std::string argumentBlock(const std::string &program, const std::string &arguments)
{
    // The appended '\0' characters are kept inside the std::string, so ("sh", "-c x") gives the 10
    // bytes "sh\0-c x\0\0", and block.data() passes all of them.
    return program + '\0' + arguments + '\0' + '\0';
}

std::string environmentBlock(const std::vector<std::string> &entries)
{
    // For {"A=1", "B=2"} the block is "A=1\0B=2\0\0"; an empty list gives a lone "\0", which is
    // the empty entry that ends a block.
    std::string block;
    for (const std::string &entry : entries)
        block += entry + '\0';
    return block + '\0';
}

std::string drivePathOf(const std::string &hostPath)
{
    return os2::cp::drivePathOf(hostPath);
}

void ExecTest::SetUp()
{
    sandbox_.emplace();
    // temporary must be set before hostPath is used below, because hostPath prefixes every
    // relative path with it.
    temporary = sandbox_->root();
    fs::create_directories(hostPath("c"));
    fs::create_directories(hostPath("d"));
    // The binding uses the same "C=path;D=path" form that the module-name probe passes in
    // OS2_DRIVES.
    sandbox_->bind("C=" + hostPath("c") + ";D=" + hostPath("d"));
}

void ExecTest::TearDown()
{
    sandbox_.reset();
}

std::string ExecTest::writeFile(const std::string &relative, const std::string &content, bool executable) const
{
    const std::string path = hostPath(relative);
    // Parent directories are created first, so a path such as "d/sub/keep" works without any
    // setup.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    // replace gives the owner read, write and execute and clears every other bit, so a script
    // written here can be started.
    if (executable)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    return path;
}

std::string ExecTest::writeDressed(const std::string &relative, const std::string &hostProgram,
                                   const std::string &moduleName) const
{
    tolvane::dress::DressOptions options;
    options.moduleName = moduleName;
    const std::string path = hostPath(relative);
    tolvane::dress::writeModuleFile(path, tolvane::dress::dressProgramFile(hostProgram, options));
    return path;
}

std::vector<std::string> ExecTest::filesBelow(const std::string &relative) const
{
    std::vector<std::string> names;
    // Entries come back as full host paths, and the recursion lists directories as well as files.
    for (const auto &entry : fs::recursive_directory_iterator(hostPath(relative)))
        names.push_back(entry.path().string());
    return names;
}

ChildRun ExecTest::run(ULONG mode, const std::string &program, const std::string &arguments,
                       const std::string *environment)
{
    ChildRun result;
    HFILE readEnd = 0, writeEnd = 0;
    EXPECT_EQ(DosCreatePipe(&readEnd, &writeEnd, 1024), NO_ERROR);
    HFILE savedOutput = HF_NEWHANDLE, savedError = HF_NEWHANDLE;
    HFILE standardOutput = 1, standardError = 2;
    // Anything still buffered is flushed now; otherwise it would be written after handle 1 is
    // redirected and would land in the captured output.
    std::fflush(stdout);
    std::fflush(stderr);
    EXPECT_EQ(DosDupHandle(standardOutput, &savedOutput), NO_ERROR);
    EXPECT_EQ(DosDupHandle(standardError, &savedError), NO_ERROR);
    // The child inherits handles 1 and 2 as the pipe's write end; the originals are kept in the
    // two fresh handles made just above.
    EXPECT_EQ(DosDupHandle(writeEnd, &standardOutput), NO_ERROR);
    EXPECT_EQ(DosDupHandle(writeEnd, &standardError), NO_ERROR);

    char objectName[260] = {};
    const std::string block = argumentBlock(program, arguments);
    result.rc = DosExecPgm(objectName, sizeof objectName, mode, block.data(),
                           environment ? environment->data() : nullptr, &result.started, program.c_str());
    result.objectName = objectName;

    // The handles are restored and every write end held here is closed before reading, because the
    // read only sees its end once no write end is left open.
    EXPECT_EQ(DosDupHandle(savedOutput, &standardOutput), NO_ERROR);
    EXPECT_EQ(DosDupHandle(savedError, &standardError), NO_ERROR);
    DosClose(savedOutput);
    DosClose(savedError);
    DosClose(writeEnd);
    char buffer[4096];
    ULONG count = 0;
    // The loop stops at a zero count, which comes once the child and everything it left running
    // have closed the pipe, or on an error.
    while (DosRead(readEnd, buffer, sizeof buffer, &count) == NO_ERROR && count > 0)
        result.output.append(buffer, count);
    DosClose(readEnd);
    if (result.rc == NO_ERROR && mode == EXEC_ASYNCRESULT) {
        PID ended = 0;
        // For an asynchronous start, started.codeTerminate holds the child's process id, and that
        // id is both waited for and checked against the pid that ends.
        EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &result.ended, &ended, result.started.codeTerminate),
                  NO_ERROR);
        EXPECT_EQ(ended, result.started.codeTerminate);
    }
    return result;
}

} // namespace os2::exectest
