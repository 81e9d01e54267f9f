// Dressed modules run as the native programs they carry: the real Info-ZIP
// UnZip from memory, from a private copy, and a script payload.

#include "exec_fixture.h"

#include "dress.h"

#include <cstdlib>
#include <filesystem>

namespace os2::exectest {
namespace {

// Each test gets its own "copies" directory and points TMPDIR at it, so that the fallback copies
// that the layer makes land where filesBelow("copies") can count them.
class DressedProgram : public ExecTest {
protected:
    void SetUp() override
    {
        ExecTest::SetUp();
        // Private copies go below the test's own directory, where we can
        // see whether anything is left.
        std::filesystem::create_directories(hostPath("copies"));
        setenv("TMPDIR", hostPath("copies").c_str(), 1);
    }

    // setenv changes the environment of the whole test process, so both variables are cleared
    // here; otherwise a later test would inherit the memfd switch or a TMPDIR below a directory
    // that is already gone.
    void TearDown() override
    {
        unsetenv("TMPDIR");
        unsetenv("OS2_EXEC_NO_MEMFD");
        ExecTest::TearDown();
    }

    // The archive is written as d/Package.zip, in mixed case, while the tests name it
    // D:\PACKAGE.ZIP, so a listing only succeeds when the drive path is matched to the host file
    // regardless of case.
    void makeArchive()
    {
        writeFile("product/one.txt", "first\n");
        writeFile("product/sub/two.txt", "second\n");
        const std::string command =
            "cd '" + hostPath("product") + "' && /usr/bin/zip -q -r '" + hostPath("d/Package.zip") + "' .";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

TEST_F(DressedProgram, DressedUnzipListsAnArchiveNamedByDrivePath)
{
    makeArchive();
    writeDressed("d/unzip.exe", "/usr/bin/unzip", "UNZIP");

    // With EXEC_ASYNCRESULT, started.codeTerminate carries the new process id, and the exit status
    // arrives later in ended.
    const ChildRun listing = run(EXEC_ASYNCRESULT, "D:\\UNZIP.EXE", "-l D:\\PACKAGE.ZIP");
    ASSERT_EQ(listing.rc, NO_ERROR);
    EXPECT_GT(listing.started.codeTerminate, 0u) << "the process id";
    // UnZip prints the host path it was handed, in the case found on disk, which shows how the
    // drive path was translated.
    EXPECT_NE(listing.output.find("Archive:  " + hostPath("d/Package.zip")), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("one.txt"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("sub/two.txt"), std::string::npos) << listing.output;
    EXPECT_EQ(listing.ended.codeTerminate, TC_EXIT);
    EXPECT_EQ(listing.ended.codeResult, 0u);

    const ChildRun missing = run(EXEC_ASYNCRESULT, "D:\\UNZIP.EXE", "-l D:\\MISSING.ZIP");
    ASSERT_EQ(missing.rc, NO_ERROR);
    EXPECT_EQ(missing.ended.codeTerminate, TC_EXIT);
    // The program's own nonzero exit code reaches codeResult unchanged, with TC_EXIT as the way it
    // ended.
    EXPECT_EQ(missing.ended.codeResult, 9u) << missing.output;
}

TEST_F(DressedProgram, PayloadRunsFromMemoryWithoutACopyOnDisk)
{
    writeDressed("d/readlink.exe", "/usr/bin/readlink", "READLINK");
    // readlink /proc/self/exe prints the path of the running image; a prefix check (rfind at 0)
    // for "/memfd:readlink.exe" shows that the payload ran from an in-memory file named after the
    // module.
    const ChildRun run = this->run(EXEC_ASYNCRESULT, "D:\\READLINK.EXE", "/proc/self/exe");
    ASSERT_EQ(run.rc, NO_ERROR);
    EXPECT_EQ(run.output.rfind("/memfd:readlink.exe", 0), 0u) << run.output;
    EXPECT_TRUE(filesBelow("copies").empty());
}

TEST_F(DressedProgram, PrivateCopyFallbackRunsAndLeavesNothingBehind)
{
    // This switch makes the layer fall back to a private copy on disk; TearDown clears it again.
    setenv("OS2_EXEC_NO_MEMFD", "1", 1);
    writeDressed("d/readlink.exe", "/usr/bin/readlink", "READLINK");
    // Both modes are run, because the copy must be removed whether the caller waits for the end or
    // collects the result later.
    for (ULONG mode : {EXEC_ASYNCRESULT, EXEC_SYNC}) {
        const ChildRun run = this->run(mode, "D:\\READLINK.EXE", "/proc/self/exe");
        ASSERT_EQ(run.rc, NO_ERROR);
        EXPECT_EQ(run.output.rfind(hostPath("copies/os2-program."), 0), 0u)
            << "the program ran from a private copy: " << run.output;
        EXPECT_TRUE(filesBelow("copies").empty()) << "the copy and its directory are gone";
    }
}

TEST_F(DressedProgram, ScriptPayloadRunsFromAPrivateCopyRemovedAtItsEnd)
{
    const std::string script = writeFile("script.sh", "#!/bin/sh\necho \"script ran with $*\"\nexit 4\n", true);
    writeDressed("d/install.exe", script, "INSTALL");
    for (ULONG mode : {EXEC_ASYNCRESULT, EXEC_SYNC}) {
        // The quoted group is split by the runtime's rules into one argument; $* joins the
        // arguments with spaces, giving "one two three".
        const ChildRun run = this->run(mode, "D:\\INSTALL.EXE", "one \"two three\"");
        ASSERT_EQ(run.rc, NO_ERROR);
        EXPECT_EQ(run.output, "script ran with one two three\n");
        // EXEC_SYNC returns the end status in started, while EXEC_ASYNCRESULT delivers it in
        // ended.
        const RESULTCODES &ended = mode == EXEC_SYNC ? run.started : run.ended;
        EXPECT_EQ(ended.codeTerminate, TC_EXIT);
        EXPECT_EQ(ended.codeResult, 4u);
        EXPECT_TRUE(filesBelow("copies").empty()) << "the copy went when the script ended";
    }
}

TEST_F(DressedProgram, OtherOs2ModulesAreNotProgramsHere)
{
    tolvane::dress::DressOptions options;
    options.moduleName = "UNZIP";
    // The same native program in a PE or LE header is refused with ERROR_BAD_EXE_FORMAT instead of
    // being run.
    for (auto form : {tolvane::dress::ModuleForm::ForeignPe, tolvane::dress::ModuleForm::ForeignLe}) {
        options.form = form;
        tolvane::dress::writeModuleFile(hostPath("d/foreign.exe"),
                                        tolvane::dress::dressProgramFile("/usr/bin/unzip", options));
        EXPECT_EQ(run(EXEC_SYNC, "D:\\FOREIGN.EXE", "").rc, ERROR_BAD_EXE_FORMAT);
    }
}

} // namespace
} // namespace os2::exectest
