// The system's texts for return codes, from our own OSO001.MSG.

#include <os2.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string message(ULONG number, std::vector<PCHAR> inserts = {}, ULONG size = 512, APIRET *rc = nullptr,
                    const char *file = "OSO001.MSG")
{
    // The buffer is always 512 bytes, but a smaller size can be passed to force truncation.
    char buffer[512];
    ULONG length = 0;
    const APIRET result = DosGetMessage(inserts.data(), static_cast<ULONG>(inserts.size()), buffer, size, number,
                                        file, &length);
    if (rc)
        *rc = result;
    // A truncated message still returns its first length bytes; any other failure gives an empty
    // string, and the code goes through rc.
    return result == NO_ERROR || result == ERROR_MR_MSG_TOO_LONG ? std::string(buffer, length) : std::string();
}

TEST(SystemMessages, EveryCodeTheInstallerMeetsHasAText)
{
    // Every code gets the single insert "UNZIP", so a message with one placeholder is filled in
    // completely.
    for (ULONG code : {2, 3, 5, 8, 15, 18, 21, 32, 80, 87, 109, 112, 191, 193, 206}) {
        char prefix[16];
        // The number is zero-padded to four digits, so code 2 gives the prefix "SYS0002: ".
        std::snprintf(prefix, sizeof prefix, "SYS%04u: ", static_cast<unsigned>(code));
        const std::string text = message(code, {const_cast<PCHAR>("UNZIP")});
        // rfind(prefix, 0) returns 0 only when the text starts with the prefix.
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_EQ(text.back(), '\n') << text;
        EXPECT_EQ(text.find('%'), std::string::npos) << "every insert was filled: " << text;
    }
}

TEST(SystemMessages, InsertsFillTheirPlaces)
{
    EXPECT_EQ(message(ERROR_FILE_NOT_FOUND, {const_cast<PCHAR>("UNZIP")}), "SYS0002: The file UNZIP cannot be found.\n");
    EXPECT_EQ(message(ERROR_BAD_EXE_FORMAT, {const_cast<PCHAR>("D:\\X.EXE")}),
              "SYS0193: D:\\X.EXE is not a program that this system can run.\n");
    EXPECT_EQ(message(ERROR_FILE_NOT_FOUND), "SYS0002: The file %1 cannot be found.\n")
        << "a place without an insert stays as it is";
}

TEST(SystemMessages, UnknownNumbersTooSmallBuffersAndOtherFilesAreReported)
{
    APIRET rc = 0;
    message(9999, {}, 512, &rc);
    EXPECT_EQ(rc, ERROR_MR_MID_NOT_FOUND);

    // With size 10 only "SYS0002: T" fits, and the call reports ERROR_MR_MSG_TOO_LONG.
    EXPECT_EQ(message(ERROR_FILE_NOT_FOUND, {const_cast<PCHAR>("UNZIP")}, 10, &rc), "SYS0002: T");
    EXPECT_EQ(rc, ERROR_MR_MSG_TOO_LONG);

    message(ERROR_FILE_NOT_FOUND, {}, 512, &rc, "OTHER.MSG");
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    // The file name is matched by its last part without regard to case, so a directory and lower
    // case are accepted.
    message(ERROR_FILE_NOT_FOUND, {}, 512, &rc, "C:\\OS2\\SYSTEM\\oso001.msg");
    EXPECT_EQ(rc, NO_ERROR) << "the file may be named with its directory, in any case";

    std::vector<PCHAR> tooMany(10, const_cast<PCHAR>("x"));
    // Ten inserts are refused with ERROR_MR_INV_IVCOUNT before any text is made.
    message(ERROR_FILE_NOT_FOUND, tooMany, 512, &rc);
    EXPECT_EQ(rc, ERROR_MR_INV_IVCOUNT);
}

} // namespace
