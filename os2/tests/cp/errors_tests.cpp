/*
 * Checks how host errno values become the OS/2 return codes that callers compare against. An
 * unknown errno is reported on the diagnostic handle and mapped to a failure code. The diagnostic
 * handle is checked to be a close-on-exec duplicate of standard error that stays put when standard
 * error is redirected. diagnosticsOf captures what the layer writes by swapping a pipe in under
 * the handle's own number while a function runs.
 */
#include "base/diagnostics.h"
#include "cp/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace os2::cp {
namespace {

TEST(ErrorTable, HostErrorsBecomeTheReturnCodesOs2ProgramsTestFor)
{
    struct Case {
        int error;
        APIRET rc;
    };
    // Several host errors fold into one code: EACCES, EPERM, EROFS and ENOTEMPTY all give
    // ERROR_ACCESS_DENIED, and ENOSPC and EDQUOT both give ERROR_DISK_FULL.
    const Case cases[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},   {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},          {EROFS, ERROR_ACCESS_DENIED},
        {ENOTEMPTY, ERROR_ACCESS_DENIED},      {EBADF, ERROR_INVALID_HANDLE},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},     {ENOMEDIUM, ERROR_NOT_READY},
        {EBUSY, ERROR_SHARING_VIOLATION},      {EEXIST, ERROR_FILE_EXISTS},
        {EINVAL, ERROR_INVALID_PARAMETER},     {EPIPE, ERROR_BROKEN_PIPE},
        {ENOSPC, ERROR_DISK_FULL},             {EDQUOT, ERROR_DISK_FULL},
        {ESPIPE, ERROR_SEEK_ON_DEVICE},        {ENOEXEC, ERROR_BAD_EXE_FORMAT},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE}, {ECHILD, ERROR_WAIT_NO_CHILDREN},
        {ESRCH, ERROR_INVALID_PROCID},         {EINTR, ERROR_INTERRUPT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(errorFromErrno(c.error), c.rc);
    }
}

// What the layer writes to its diagnostic handle while a function runs.
template <typename Function>
std::string diagnosticsOf(Function function)
{
    const int handle = diagnosticHandle();
    // Keeps the handle's current target so it can be put back under the same number afterwards.
    const int saved = dup(handle);
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // Puts the pipe's write end under the handle's number, keeping close-on-exec. The separate
    // write end is then closed, so once the handle is restored no writer remains.
    dup3(ends[1], handle, O_CLOEXEC);
    close(ends[1]);
    function();
    dup3(saved, handle, O_CLOEXEC);
    close(saved);
    std::string text;
    char buffer[256];
    // Non-blocking, so the drain loop ends on an empty pipe even if something still holds the
    // write end.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    ssize_t count;
    while ((count = read(ends[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, count);
    close(ends[0]);
    return text;
}

TEST(ErrorTable, AnUnknownErrorIsReportedOnceAndNeverTurnsIntoSuccess)
{
    APIRET first = NO_ERROR, second = NO_ERROR;
    const std::string reported = diagnosticsOf([&] {
        // Two calls with the same unknown error test that the report is written only once.
        first = errorFromErrno(EHWPOISON);
        second = errorFromErrno(EHWPOISON);
    });
    EXPECT_EQ(first, ERROR_INVALID_FUNCTION);
    EXPECT_EQ(second, ERROR_INVALID_FUNCTION);
    EXPECT_NE(reported.find("Host error " + std::to_string(EHWPOISON)), std::string::npos) << reported;
    // The only newline is the final character, so exactly one line was written.
    EXPECT_EQ(reported.find('\n'), reported.size() - 1) << "one line, once: " << reported;
}

TEST(Diagnostics, TheHandleIsAPrivateDuplicateOfStandardErrorThatChildrenDoNotInherit)
{
    const int handle = diagnosticHandle();
    // Above 2, so it is none of the three standard descriptors.
    ASSERT_GT(handle, 2);
    EXPECT_EQ(handle, diagnosticHandle()) << "taken once";
    EXPECT_NE(fcntl(handle, F_GETFD) & FD_CLOEXEC, 0);
    struct stat duplicate {}, standardError {};
    ASSERT_EQ(fstat(handle, &duplicate), 0);
    ASSERT_EQ(fstat(STDERR_FILENO, &standardError), 0);
    // The same inode on the same device means the handle refers to the file standard error
    // referred to when it was taken.
    EXPECT_EQ(duplicate.st_ino, standardError.st_ino);
    EXPECT_EQ(duplicate.st_dev, standardError.st_dev);

    // Standard error pointed elsewhere later does not take the layer's words.
    const int savedError = dup(STDERR_FILENO);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Standard error now goes into a pipe of its own. The message must still arrive through the
    // diagnostic handle, captured by diagnosticsOf.
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    const std::string captured = diagnosticsOf([] { diagnostic("a layer message"); });
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    char buffer[64];
    // Zero means end of file and -1 means empty; either way nothing reached the redirected
    // standard error.
    EXPECT_LE(read(ends[0], buffer, sizeof buffer), 0) << "nothing went to the redirected standard error";
    close(ends[0]);
    EXPECT_EQ(captured, "a layer message\n");
}

} // namespace
} // namespace os2::cp
