// Handle duplication and pipes: what the child runner builds its capture on.

#include <os2.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool closesOnExec(HFILE handle)
{
    // An HFILE is used directly as a host file descriptor here, and its FD_CLOEXEC flag is read.
    return fcntl(static_cast<int>(handle), F_GETFD) & FD_CLOEXEC;
}

TEST(Handles, APipeCarriesWhatIsWrittenToADuplicateOfItsWriteEnd)
{
    HFILE readEnd = 0, writeEnd = 0;
    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 1024), NO_ERROR);
    // Both ends close on exec, so a child gets a pipe end only when one is duplicated onto a
    // standard handle.
    EXPECT_TRUE(closesOnExec(readEnd) && closesOnExec(writeEnd)) << "pipe ends stay with us";

    HFILE copy = HF_NEWHANDLE;
    ASSERT_EQ(DosDupHandle(writeEnd, &copy), NO_ERROR);
    // HF_NEWHANDLE asks for any free number, and the result must lie above 0, 1 and 2.
    EXPECT_GT(copy, 2u) << "a new handle never takes a standard handle's number";
    EXPECT_TRUE(closesOnExec(copy));

    // A target number chosen by the caller is used as given, and it is not a standard handle.
    HFILE chosen = 40;
    ASSERT_EQ(DosDupHandle(writeEnd, &chosen), NO_ERROR);
    EXPECT_EQ(chosen, 40u);
    ULONG written = 0;
    ASSERT_EQ(DosWrite(copy, "ab", 2, &written), NO_ERROR);
    ASSERT_EQ(DosWrite(chosen, "cd", 2, &written), NO_ERROR);
    DosClose(copy);
    DosClose(chosen);
    DosClose(writeEnd);

    char buffer[8] = {};
    ULONG count = 0;
    // The two 2-byte writes arrive in order, and the 8-byte buffer takes both in one read.
    ASSERT_EQ(DosRead(readEnd, buffer, sizeof buffer, &count), NO_ERROR);
    EXPECT_EQ(std::string(buffer, count), "abcd");
    // End of pipe is a successful read with a count of 0, not an error code.
    EXPECT_EQ(DosRead(readEnd, buffer, sizeof buffer, &count), NO_ERROR);
    EXPECT_EQ(count, 0u) << "the end of the pipe once every write end is closed";
    DosClose(readEnd);
}

TEST(Handles, APipeHoldsWhatItWasAskedForRoundedUpToAPage)
{
    // With 4096-byte pages, asking for 16 or 1024 gives 4096, and asking for 4097 gives 8192.
    const int page = static_cast<int>(sysconf(_SC_PAGESIZE));
    for (ULONG asked : {ULONG{16}, ULONG{1024}, static_cast<ULONG>(page) + 1}) {
        HFILE readEnd = 0, writeEnd = 0;
        ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, asked), NO_ERROR);
        const int expected = asked <= static_cast<ULONG>(page) ? page : 2 * page;
        EXPECT_EQ(fcntl(static_cast<int>(writeEnd), F_GETPIPE_SZ), expected)
            << "a writer is held up soon after its reader stops, not after 64 KiB (asked " << asked << ")";
        DosClose(readEnd);
        DosClose(writeEnd);
    }
}

TEST(Handles, DuplicatingAClosedHandleIsRefused)
{
    HFILE readEnd = 0, writeEnd = 0;
    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 1024), NO_ERROR);
    DosClose(readEnd);
    DosClose(writeEnd);
    HFILE copy = HF_NEWHANDLE;
    // A closed handle is refused both when a new number is asked for and when a target number is
    // chosen.
    EXPECT_EQ(DosDupHandle(readEnd, &copy), ERROR_INVALID_HANDLE);
    HFILE chosen = 41;
    EXPECT_EQ(DosDupHandle(writeEnd, &chosen), ERROR_INVALID_HANDLE);
}

} // namespace
