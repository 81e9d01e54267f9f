/*
 * Tests the Dos file calls — open, read, write, seek, close, delete, and creating and removing
 * directories — on simulated drives. Each test checks both the return code and the state left on
 * the host through hostPath, readFile and existsOnHost, whose paths sit under lowercase drive
 * folders such as c/. The fixture binds a plain C:, a FAT D:, an E: with 4200 free bytes, a
 * read-only G: and a not-ready N:, and leaves Q: unbound. Names are matched without regard to
 * case, as C:\log.txt reaching c/LOG.TXT shows.
 */
#include "simulated_drives.h"

#include <os2.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2::cp::testing {
namespace {

// Create the file, or fail with ERROR_FILE_EXISTS if the name is taken.
constexpr ULONG createNew = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS;
constexpr ULONG denyWriteReadWrite = OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READWRITE;

// What removing each name answers, and whether the host object is gone
// afterwards (a name that never existed counts as gone).
struct RemovalCase {
    const char *name;
    APIRET rc;
    // A path under the fixture's directory, checked after the call.
    const char *hostName;
    bool goneAfter;
};

class FileTest : public SimulatedDrives {
protected:
    void expectRemovals(APIRET (*remove)(PCSZ), const std::vector<RemovalCase> &cases);

    void SetUp() override
    {
        SimulatedDrives::SetUp();
        // Rebinds the drives for each test after the base fixture's setup, so every test starts
        // from the same table.
        useDrives("C=%/c;D=%/d,fs=FAT;E=%/e,free=4200;G=%/g,readonly;N=%/n,notready");
    }

    APIRET open(const char *name, ULONG flags, ULONG mode, ULONG size, HFILE &handle, ULONG &action)
    {
        // Always passes the FILE_NORMAL attribute and no extended attributes.
        return DosOpen(name, &handle, &action, size, FILE_NORMAL, flags, mode, nullptr);
    }

    APIRET openNew(const char *name, ULONG size = 0)
    {
        HFILE handle = 0;
        ULONG action = 0;
        // On success it also checks that a file was really created and closes it again, so callers
        // only compare the return code.
        const APIRET rc = open(name, createNew, denyWriteReadWrite, size, handle, action);
        if (rc == NO_ERROR) {
            EXPECT_EQ(action, ULONG{FILE_CREATED});
            EXPECT_EQ(DosClose(handle), NO_ERROR);
        }
        return rc;
    }
};

TEST_F(FileTest, CreatingANewFileNeverReplacesOrFollowsWhatCarriesTheName)
{
    writeFile("c/TEMPAAAA.001", "precious");
    writeFile("c/.hidden", "precious");
    makeDirectory("c/TEMPDIR.002");
    const std::string outside = writeFile("outside.txt", "precious");
    ASSERT_EQ(symlink(outside.c_str(), hostPath("c/planted").c_str()), 0);
    ASSERT_EQ(symlink(hostPath("nowhere").c_str(), hostPath("c/dangling").c_str()), 0);

    // The names in turn match an existing file, the same file in other case, a dot name, a
    // directory, a link to a file outside the drive, and a dangling link.
    for (const char *name : {"C:\\TEMPAAAA.001", "C:\\tempaaaa.001", "C:\\.hidden", "C:\\TEMPDIR.002",
                             "C:\\planted", "C:\\dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(openNew(name, 100), ERROR_FILE_EXISTS);
    }
    EXPECT_EQ(readFile("c/TEMPAAAA.001"), "precious");
    EXPECT_EQ(readFile("c/.hidden"), "precious");
    EXPECT_EQ(readFile("outside.txt"), "precious");
    // Had the dangling link been followed, "nowhere" would now exist.
    EXPECT_FALSE(existsOnHost("nowhere")) << "the dangling link was not followed into a new file";
}

TEST_F(FileTest, ANewFileHasItsInitialSizeAndIsOpenForWriting)
{
    HFILE handle = 0;
    ULONG action = 0;
    ASSERT_EQ(open("C:\\TEMPK3Q7.0ZB", createNew, denyWriteReadWrite, 5000, handle, action), NO_ERROR);
    EXPECT_EQ(action, ULONG{FILE_CREATED});
    struct stat status {};
    ASSERT_EQ(fstat(static_cast<int>(handle), &status), 0);
    EXPECT_EQ(status.st_size, 5000);
    // 512-byte blocks at least as large as the size mean the space is allocated, not just a hole.
    EXPECT_GE(status.st_blocks * 512, 5000) << "the room is reserved, not a sparse promise";
    ULONG written = 0;
    ASSERT_EQ(DosWrite(handle, "MZ", 2, &written), NO_ERROR);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(DosClose(handle), NO_ERROR);
    EXPECT_EQ(readFile("c/TEMPK3Q7.0ZB").substr(0, 2), "MZ");
    // The handle is the host descriptor number, so a failing fcntl shows the close reached the
    // host.
    EXPECT_EQ(fcntl(static_cast<int>(handle), F_GETFD), -1) << "the handle is closed";
}

TEST_F(FileTest, OpenActionsOnAnExistingFile)
{
    struct Case {
        ULONG flags;
        APIRET rc;
        ULONG action;
        std::string contentAfter;
    };
    const Case cases[] = {
        {OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, NO_ERROR, FILE_EXISTED, "old content"},
        {OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_EXISTED, "old content"},
        {OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_TRUNCATED, ""},
        {OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, ERROR_FILE_EXISTS, 0, "old content"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // Rewritten before each case, because the replace case empties it.
        writeFile("c/LOG.TXT", "old content");
        HFILE handle = 0;
        ULONG action = 0;
        EXPECT_EQ(open("C:\\log.txt", c.flags, OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY, 0, handle, action),
                  c.rc);
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(action, c.action);
            DosClose(handle);
        }
        EXPECT_EQ(readFile("c/LOG.TXT"), c.contentAfter);
    }
}

TEST_F(FileTest, OpeningRefusesWhatTheDriveOrTheNameDoesNotAllow)
{
    writeFile("c/ReadOnly.txt");
    chmod(hostPath("c/ReadOnly.txt").c_str(), 0444);
    writeFile("g/Existing.txt");
    makeDirectory("c/Folder");
    struct Case {
        const char *name;
        ULONG flags;
        ULONG mode;
        ULONG size;
        APIRET rc;
    };
    const ULONG openExisting = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
    // On FAT D:, names longer than 8.3 are refused. E: refuses a size one byte over its 4200 free
    // bytes. Q: is unbound, "*" is not allowed in a name, and the last mode carries access bits
    // but no sharing mode.
    const Case cases[] = {
        {"C:\\missing.txt", openExisting, OPEN_SHARE_DENYNONE, 0, ERROR_FILE_NOT_FOUND},
        {"C:\\missing\\file.txt", createNew, denyWriteReadWrite, 0, ERROR_PATH_NOT_FOUND},
        {"C:\\Folder", openExisting, OPEN_SHARE_DENYNONE, 0, ERROR_ACCESS_DENIED},
        {"C:\\ReadOnly.txt", openExisting, denyWriteReadWrite, 0, ERROR_ACCESS_DENIED},
        {"D:\\_T_E_M_P_K3Q7.0ZB", createNew, denyWriteReadWrite, 0, ERROR_FILENAME_EXCED_RANGE},
        {"D:\\LONGNAME.TEXT", createNew, denyWriteReadWrite, 0, ERROR_FILENAME_EXCED_RANGE},
        {"G:\\New.txt", createNew, denyWriteReadWrite, 0, ERROR_ACCESS_DENIED},
        {"G:\\Existing.txt", openExisting, OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY, 0, ERROR_ACCESS_DENIED},
        {"E:\\TOOBIG.BIN", createNew, denyWriteReadWrite, 4201, ERROR_DISK_FULL},
        {"N:\\FILE.TXT", createNew, denyWriteReadWrite, 0, ERROR_NOT_READY},
        {"Q:\\FILE.TXT", createNew, denyWriteReadWrite, 0, ERROR_INVALID_DRIVE},
        {"C:\\a*b", createNew, denyWriteReadWrite, 0, ERROR_INVALID_NAME},
        {"C:\\x.txt", createNew, OPEN_ACCESS_READWRITE, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HFILE handle = 0;
        ULONG action = 0;
        EXPECT_EQ(open(c.name, c.flags, c.mode, c.size, handle, action), c.rc);
    }
    EXPECT_FALSE(existsOnHost("e/TOOBIG.BIN")) << "a refused creation leaves nothing behind";
    EXPECT_FALSE(existsOnHost("d/_T_E_M_P_K3Q7.0ZB"));
    // 4200 bytes on a drive with 4200 free is accepted.
    EXPECT_EQ(openNew("E:\\FITS.BIN", 4200), NO_ERROR) << "exactly the free space fits";
    EXPECT_EQ(openNew("D:\\TEMPK3Q7.0ZB"), NO_ERROR) << "an 8.3 name is fine on FAT";
    EXPECT_EQ(openNew("D:\\short"), NO_ERROR);

    HFILE handle = 0;
    ULONG action = 0;
    // FILE_HIDDEN is refused with ERROR_NOT_SUPPORTED, and the next line checks that no file is
    // left behind.
    EXPECT_EQ(DosOpen("C:\\HIDDEN.TXT", &handle, &action, 0, FILE_HIDDEN, createNew, denyWriteReadWrite, nullptr),
              ERROR_NOT_SUPPORTED)
        << "a hidden attribute that cannot be kept is refused, not dropped";
    EXPECT_FALSE(existsOnHost("c/HIDDEN.TXT"));
}

TEST_F(FileTest, AFileCreatedReadOnlyRefusesWritingAndDeletion)
{
    HFILE handle = 0;
    ULONG action = 0;
    ASSERT_EQ(DosOpen("C:\\LOCKED.TXT", &handle, &action, 0, FILE_READONLY, createNew, denyWriteReadWrite, nullptr),
              NO_ERROR);
    ULONG written = 0;
    // The read-only attribute binds only later opens, not the handle that created the file.
    EXPECT_EQ(DosWrite(handle, "ok", 2, &written), NO_ERROR) << "the creator's own handle still writes";
    DosClose(handle);
    EXPECT_EQ(DosOpen("C:\\LOCKED.TXT", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDelete("C:\\LOCKED.TXT"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(readFile("c/LOCKED.TXT"), "ok");
}

TEST_F(FileTest, ReadingWritingAndMovingTheFilePointer)
{
    HFILE handle = 0;
    ULONG action = 0;
    ASSERT_EQ(open("C:\\DATA.BIN", createNew, denyWriteReadWrite, 0, handle, action), NO_ERROR);
    ULONG count = 0;
    // Ten bytes are written, so the end of the file is at offset 10.
    ASSERT_EQ(DosWrite(handle, "0123456789", 10, &count), NO_ERROR);
    ULONG position = 99;
    EXPECT_EQ(DosSetFilePtr(handle, 2, FILE_BEGIN, &position), NO_ERROR);
    EXPECT_EQ(position, 2u);
    char buffer[8] = {};
    EXPECT_EQ(DosRead(handle, buffer, 3, &count), NO_ERROR);
    EXPECT_EQ(std::string(buffer, count), "234");
    // The offsets trace like this: from the end, -1 gives 9; from there, -5 gives 4. Below zero is
    // refused, from the start or from the current position.
    EXPECT_EQ(DosSetFilePtr(handle, -1, FILE_END, &position), NO_ERROR);
    EXPECT_EQ(position, 9u);
    EXPECT_EQ(DosSetFilePtr(handle, -5, FILE_CURRENT, &position), NO_ERROR);
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(DosSetFilePtr(handle, -1, FILE_BEGIN, &position), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(DosSetFilePtr(handle, -20, FILE_CURRENT, &position), ERROR_NEGATIVE_SEEK);
    // 7 is none of FILE_BEGIN, FILE_CURRENT or FILE_END.
    EXPECT_EQ(DosSetFilePtr(handle, 0, 7, &position), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(DosSetFilePtr(handle, 0, FILE_END, &position), NO_ERROR);
    EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &count), NO_ERROR);
    EXPECT_EQ(count, 0u) << "reading at the end gives nothing";
    EXPECT_EQ(DosClose(handle), NO_ERROR);
    // The handle is closed once; a second close or a read on it is refused.
    EXPECT_EQ(DosClose(handle), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(handle, buffer, 1, &count), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, HandlesAreInheritedUnlessAskedNotToBe)
{
    for (const ULONG noInherit : {ULONG{0}, ULONG{OPEN_FLAGS_NOINHERIT}}) {
        HFILE handle = 0;
        ULONG action = 0;
        // REPLACE_IF_EXISTS lets the second pass reuse the name made by the first.
        ASSERT_EQ(open("C:\\INHERIT.TXT", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                       denyWriteReadWrite | noInherit, 0, handle, action),
                  NO_ERROR);
        // OPEN_FLAGS_NOINHERIT shows up as FD_CLOEXEC on the host descriptor, and its absence as
        // no flag.
        EXPECT_EQ((fcntl(static_cast<int>(handle), F_GETFD) & FD_CLOEXEC) != 0, noInherit != 0);
        DosClose(handle);
    }
}

void FileTest::expectRemovals(APIRET (*remove)(PCSZ), const std::vector<RemovalCase> &cases)
{
    for (const RemovalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the removal first, then checks the host; a path that never existed counts as gone.
        EXPECT_EQ(remove(c.name), c.rc);
        EXPECT_EQ(!existsOnHost(c.hostName), c.goneAfter);
    }
}

TEST_F(FileTest, DeletingFiles)
{
    writeFile("c/plain.txt");
    writeFile("c/locked.txt");
    chmod(hostPath("c/locked.txt").c_str(), 0444);
    makeDirectory("c/folder");
    const std::string outside = writeFile("outside.txt", "kept");
    ASSERT_EQ(symlink(outside.c_str(), hostPath("c/link").c_str()), 0);
    writeFile("g/kept.txt");
    // A read-only host file, a directory, a file on read-only G: and a name on not-ready N: are
    // refused. The link itself is removed.
    expectRemovals(DosDelete, {
        {"C:\\PLAIN.TXT", NO_ERROR, "c/plain.txt", true},
        {"C:\\locked.txt", ERROR_ACCESS_DENIED, "c/locked.txt", false},
        {"C:\\folder", ERROR_ACCESS_DENIED, "c/folder", false},
        {"C:\\link", NO_ERROR, "c/link", true},
        {"G:\\kept.txt", ERROR_ACCESS_DENIED, "g/kept.txt", false},
        {"C:\\missing.txt", ERROR_FILE_NOT_FOUND, "c/missing.txt", true},
        {"C:\\missing\\x.txt", ERROR_PATH_NOT_FOUND, "c/missing/x.txt", true},
        {"N:\\x.txt", ERROR_NOT_READY, "n/x.txt", true},
    });
    EXPECT_EQ(readFile("outside.txt"), "kept") << "deleting a link leaves its target alone";
    // A null name is rejected before any path is looked at.
    EXPECT_EQ(DosDelete(nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(FileTest, CreatingDirectories)
{
    writeFile("c/TAKEN.001");
    makeDirectory("c/TAKEN.002");
    ASSERT_EQ(symlink(hostPath("nowhere").c_str(), hostPath("c/TAKEN.003").c_str()), 0);
    struct Case {
        const char *name;
        APIRET rc;
    };
    // The long name is fine on C: but not on FAT D:. A file, a directory in other case, a dangling
    // link and the drive root each count as an existing name.
    const Case cases[] = {
        {"C:\\_T_E_M_P_K3Q7.0ZB", NO_ERROR},
        {"C:\\TAKEN.001", ERROR_FILE_EXISTS},
        {"C:\\taken.002", ERROR_FILE_EXISTS},
        {"C:\\TAKEN.003", ERROR_FILE_EXISTS},
        {"C:\\", ERROR_FILE_EXISTS},
        {"C:\\missing\\NEW", ERROR_PATH_NOT_FOUND},
        {"D:\\_T_E_M_P_K3Q7.0ZB", ERROR_FILENAME_EXCED_RANGE},
        {"D:\\TEMPK3Q7.0ZB", NO_ERROR},
        {"G:\\NEW", ERROR_ACCESS_DENIED},
        {"N:\\NEW", ERROR_NOT_READY},
        {"Q:\\NEW", ERROR_INVALID_DRIVE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DosCreateDir(c.name, nullptr), c.rc);
    }
    struct stat status {};
    EXPECT_EQ(stat(hostPath("c/_T_E_M_P_K3Q7.0ZB").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The dangling link was not followed to create its target.
    EXPECT_FALSE(existsOnHost("nowhere"));
}

TEST_F(FileTest, RemovingDirectories)
{
    makeDirectory("c/empty");
    makeDirectory("c/full");
    writeFile("c/full/file.txt");
    makeDirectory("c/current");
    const std::string outside = makeDirectory("outside");
    ASSERT_EQ(symlink(outside.c_str(), hostPath("c/link").c_str()), 0);
    makeDirectory("g/kept");
    // Makes C:\current the current directory so its removal can be tested.
    ASSERT_EQ(DosSetCurrentDir("C:\\current"), NO_ERROR);
    // A non-empty directory and the current directory are refused. A link to a directory and a
    // file are both treated as paths that do not exist, and are left in place.
    expectRemovals(DosDeleteDir, {
        {"C:\\EMPTY", NO_ERROR, "c/empty", true},
        {"C:\\full", ERROR_ACCESS_DENIED, "c/full", false},
        {"C:\\current", ERROR_CURRENT_DIRECTORY, "c/current", false},
        {"C:\\link", ERROR_PATH_NOT_FOUND, "c/link", false},
        {"C:\\full\\file.txt", ERROR_PATH_NOT_FOUND, "c/full/file.txt", false},
        {"C:\\missing", ERROR_PATH_NOT_FOUND, "c/missing", true},
        {"G:\\kept", ERROR_ACCESS_DENIED, "g/kept", false},
        {"N:\\x", ERROR_NOT_READY, "n/x", true},
    });
    EXPECT_TRUE(existsOnHost("outside")) << "a link's target directory is never removed";
    EXPECT_EQ(DosDeleteDir(nullptr), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace os2::cp::testing
