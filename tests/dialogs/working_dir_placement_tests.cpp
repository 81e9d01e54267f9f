/*
 * Tests MakeTempDirectory's choice of a drive for the temporary directory, on simulated drives
 * described as strings. Without asking, it takes a fixed local drive with at least three times the
 * need, preferring the most room and then the lower letter, and silently passes to the next drive
 * when one refuses. Otherwise, or when the prompt flag is set, it shows the select-drive dialog,
 * and each refusal of the user's choice shows a message and then the dialog again. Tests either
 * act as the user with an automation script or use a watchdog that ends any modal loop, and
 * userDone says whether that part went as planned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/globals.h"
#include "drvsdlg/working_dir_placement.h"
#include "support/automation_script.h"
#include "support/environment_override.h"
#include "support/message_box_capture.h"
#include "support/modal_loop_watchdog.h"
#include "support/simulated_drives.h"
#include "support/substitution_window.h"

using namespace tolvane::test;

namespace {

// result -1 means MakeTempDirectory was never reached.
struct Placement {
    int result = -1;
    std::string path;
    bool userDone = false; // every step of the user's script was done
};

class TempDirectoryPlacement : public ::testing::Test {
protected:
    // With the user acting out the steps at the dialogs and message boxes.
    Placement place(ULONG bytesNeeded, int fLongNames, int fPrompt,
                    const std::vector<std::string> &steps)
    {
        Placement placement;
        // The script is created before the call so it is active during every dialog and message
        // box the call opens; completed() is read after the call returns.
        AutomationScript user(steps);
        placement.result = makeTempDirectory(bytesNeeded, fLongNames, fPrompt, placement.path);
        placement.userDone = user.completed();
        return placement;
    }

    // With nobody at the screen: a dialog shown by mistake is ended.
    Placement placeWithoutUser(ULONG bytesNeeded, int fLongNames)
    {
        Placement placement;
        ModalLoopWatchdog watchdog(hwndSubStr, std::chrono::seconds(5));
        placement.result = makeTempDirectory(bytesNeeded, fLongNames, FALSE, placement.path);
        // A fired watchdog means a modal loop was opened on the substitution window and had to be
        // ended, so userDone is false.
        placement.userDone = !watchdog.fired();
        return placement;
    }

    static bool isHostDirectory(const std::string &path)
    {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }

    // Members are set up before each test body in declaration order and undone after it.
    EnvironmentOverride separator_{"OS2_THOUSANDS_SEPARATOR", std::string(",")};
    SubstitutionWindow runThread_{"Tolvane Placement Test"};

private:
    static int makeTempDirectory(ULONG bytesNeeded, int fLongNames, int fPrompt, std::string &path)
    {
        char buffer[CCHMAXPATH];
        // The buffer starts with leftover text, so a cancelled placement passes only if
        // MakeTempDirectory itself empties the path.
        strcpy(buffer, "left over from before");
        const int result =
            MakeTempDirectory(hwndSubStr, buffer, bytesNeeded, fLongNames, fPrompt, title);
        path = buffer;
        return result;
    }
};

// "C:\TEMPAB12.C3D" names host directory <root of C>/TEMPAB12.C3D.
std::string nameIn(const std::string &path)
{
    // Drops the drive letter, colon and backslash, so "C:\TEMPAB12.C3D" gives "TEMPAB12.C3D".
    return path.substr(3);
}

// "C:\TEMP" and eight characters of a temporary name, in the drive's root.
bool isTempDirectoryOn(const std::string &path, const std::string &drive,
                       const std::string &prefix = "TEMP")
{
    const std::string start = drive + "\\" + prefix;
    // rfind with position 0 is a prefix test. "C:\TEMP" is 7 characters, so "C:\TEMPAB12.C3D" must
    // have exactly 15.
    return path.rfind(start, 0) == 0 && path.size() == start.size() + 8;
}

TEST_F(TempDirectoryPlacement, takesAFixedDriveWithExactlyThreeTimesTheNeedWithoutAsking)
{
    // Free space of 3000 for a need of 1000 is exactly three times, the lowest amount taken
    // without asking.
    SimulatedDrives drives({{'C', "fs=HPFS,free=3000"}});

    const Placement placement = placeWithoutUser(1000, FALSE);

    EXPECT_TRUE(placement.userDone) << "no dialog was shown";
    EXPECT_EQ(placement.result, 1);
    EXPECT_TRUE(isTempDirectoryOn(placement.path, "C:")) << placement.path;
    EXPECT_TRUE(isHostDirectory(drives.hostPath('C', nameIn(placement.path))));
}

TEST_F(TempDirectoryPlacement, asksWhenTheBestDriveHasOneByteLessThanThreeTimesTheNeed)
{
    SimulatedDrives drives({{'C', "fs=HPFS,free=2999"}});

    const Placement placement = place(1000, FALSE, FALSE, {"wait Update List", "click Cancel"});

    EXPECT_TRUE(placement.userDone) << "the dialog was shown and cancelled";
    EXPECT_EQ(placement.result, 0);
    EXPECT_EQ(placement.path, "") << "a cancelled placement leaves an empty path";
}

TEST_F(TempDirectoryPlacement, takesTheLowerLetterOfTwoDrivesWithTheSameMostRoom)
{
    // D: and E: tie on the most room, and D: is expected as the lower letter.
    SimulatedDrives drives(
        {{'C', "fs=HPFS,free=5000"}, {'D', "fs=HPFS,free=10000"}, {'E', "fs=HPFS,free=10000"}});

    const Placement placement = placeWithoutUser(1000, FALSE);

    EXPECT_TRUE(placement.userDone);
    EXPECT_EQ(placement.result, 1);
    EXPECT_TRUE(isTempDirectoryOn(placement.path, "D:")) << placement.path;
}

TEST_F(TempDirectoryPlacement, triesTheNextBestDriveSilentlyWhenTheBestRefuses)
{
    // C: has the most room but is read-only; the fallback to D: must open no message box.
    SimulatedDrives drives({{'C', "fs=HPFS,readonly,free=20000"}, {'D', "fs=HPFS,free=10000"}});
    MessageBoxCapture messageBoxes;

    const Placement placement = placeWithoutUser(1000, FALSE);

    EXPECT_TRUE(placement.userDone);
    EXPECT_EQ(placement.result, 1);
    EXPECT_TRUE(isTempDirectoryOn(placement.path, "D:")) << placement.path;
    EXPECT_EQ(messageBoxes.text(), "") << "the refusal of C: is only logged";
}

TEST_F(TempDirectoryPlacement, skipsRemovableAndNetworkDrivesInTheAutomaticChoice)
{
    // D: and E: have far more room but are removable and remote; only C:, with 4000 of the
    // required 3000, counts.
    SimulatedDrives drives({{'C', "fs=HPFS,free=4000"},
                            {'D', "fs=HPFS,removable,free=90000"},
                            {'E', "remote,fs=LAN,free=90000"}});

    const Placement placement = placeWithoutUser(1000, FALSE);

    EXPECT_EQ(placement.result, 1);
    EXPECT_TRUE(isTempDirectoryOn(placement.path, "C:")) << placement.path;
}

TEST_F(TempDirectoryPlacement, triesEachCandidateOnceForANeedOfNothingAndThenAsks)
{
    // With a need of 0 every drive has room, but both refuse as read-only, so the dialog must come
    // up for the script to cancel.
    SimulatedDrives drives({{'C', "fs=HPFS,readonly,free=0"}, {'D', "fs=HPFS,readonly,free=0"}});

    const Placement placement = place(0, FALSE, FALSE, {"wait Update List", "click Cancel"});

    EXPECT_TRUE(placement.userDone);
    EXPECT_EQ(placement.result, 0);
    EXPECT_EQ(placement.path, "");
}

TEST_F(TempDirectoryPlacement, asksEvenWithAmpleRoomWhenThePromptFlagIsSet)
{
    SimulatedDrives drives({{'C', "fs=HPFS,free=1000000"}});

    const Placement placement = place(1000, FALSE, TRUE, {"select C:*", "click OK"});

    EXPECT_TRUE(placement.userDone);
    EXPECT_EQ(placement.result, 1);
    EXPECT_TRUE(isTempDirectoryOn(placement.path, "C:")) << placement.path;
}

TEST_F(TempDirectoryPlacement, offersNoFatDriveForLongNamesAndExplainsWhenItIsChosenAnyway)
{
    // C: holds the need but not three times it; only the FAT drive D: would.
    SimulatedDrives drives({{'C', "fs=HPFS,free=1500"}, {'D', "fs=FAT,free=1000000"}});

    // D: is refused for lacking long names; C:, with 1500 for a need of 1000, is then accepted
    // when chosen. With long names the expected prefix is "_T_E_M_P_".
    const Placement placement =
        place(1000, TRUE, FALSE,
              {"select D:*", "click OK",
               "wait Drive D: does not support long file names.  The temporary files for this "
               "product must be placed on a drive that supports long file names.",
               "click OK", "select C:*", "click OK"});

    EXPECT_TRUE(placement.userDone);
    EXPECT_EQ(placement.result, 1)
        << "a chosen drive with the need but not three times it is taken";
    EXPECT_TRUE(isTempDirectoryOn(placement.path, "C:", "_T_E_M_P_")) << placement.path;
    EXPECT_TRUE(isHostDirectory(drives.hostPath('C', nameIn(placement.path))));
}

// Runs an action on the test's thread once a modal loop there takes its
// posted messages: right after the dialog's initialisation, before anything
// the user does.
class ActionAfterInitialisation {
public:
    explicit ActionAfterInitialisation(std::function<void()> action) : action_(std::move(action))
    {
        // The class is registered on the test thread's anchor block, with one pointer-sized window
        // word that holds this object.
        WinRegisterClass(WinQueryAnchorBlock(hwndSubStr), className, windowProc, 0, sizeof(PVOID));
        window_ = WinCreateWindow(HWND_OBJECT, className, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP,
                                  0, nullptr, nullptr);
        WinSetWindowPtr(window_, 0, this);
        // A posted message is dispatched only when a message loop runs on this thread, so the
        // action waits for the dialog's modal loop. The object must outlive that loop; destroying
        // the window earlier means the action never runs.
        WinPostMsg(window_, WM_USER, MPVOID, MPVOID);
    }
    ~ActionAfterInitialisation() { WinDestroyWindow(window_); }

private:
    static MRESULT EXPENTRY windowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
    {
        if (msg == WM_USER) {
            static_cast<ActionAfterInitialisation *>(WinQueryWindowPtr(hwnd, 0))->action_();
            return 0;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    static constexpr const char *className = "TOLVANETESTACTION";
    std::function<void()> action_;
    HWND window_ = 0;
};

void removeDriveFromTable(char letter)
{
    // OS2_DRIVES is read as entries "X=..." separated by ';'. The entry is erased through its
    // following ';', or to the end when it is last: "C=a;D=b;E=c" becomes "C=a;E=c".
    std::string table = std::getenv("OS2_DRIVES");
    const size_t start = table.find(std::string(1, letter) + "=");
    const size_t end = table.find(';', start);
    table.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
    setenv("OS2_DRIVES", table.c_str(), 1);
}

class ChosenDriveRefusal : public TempDirectoryPlacement {
protected:
    // The user picks D:, reads the message, and cancels the dialog that
    // comes back.
    void expectRefusal(const char *message)
    {
        // The prompt flag brings up the dialog even though C: has ample room; after the message,
        // the dialog comes back and is cancelled.
        const Placement placement = place(1000, FALSE, TRUE,
                                          {"select D:*", "click OK", std::string("wait ") + message,
                                           "click OK", "wait Update List", "click Cancel"});

        EXPECT_TRUE(placement.userDone) << "the message and then the dialog again";
        EXPECT_EQ(placement.result, 0);
        EXPECT_EQ(placement.path, "");
    }
};

TEST_F(ChosenDriveRefusal, withLessThanTheNeedShows521)
{
    // 999 is one byte short of the need of 1000.
    SimulatedDrives drives({{'C', "fs=HPFS,free=100000"}, {'D', "fs=HPFS,free=999"}});
    expectRefusal("Drive D: does not have the required amount of free space");
}

TEST_F(ChosenDriveRefusal, thatIsReadOnlyShows522)
{
    SimulatedDrives drives({{'C', "fs=HPFS,free=100000"}, {'D', "fs=HPFS,readonly,free=100000"}});
    expectRefusal("You do not have the required permissions to write files to drive D:");
}

TEST_F(ChosenDriveRefusal, thatWentAwayWhileTheListWasShownShows526)
{
    SimulatedDrives drives({{'C', "fs=HPFS,free=100000"}, {'D', "fs=HPFS,free=100000"}});
    // The removal runs after the dialog's initialisation, so D: is still listed and the user can
    // pick it.
    ActionAfterInitialisation disconnect([] { removeDriveFromTable('D'); });
    expectRefusal("Drive D: is no longer valid");
}

TEST_F(ChosenDriveRefusal, thatIsNotReadyShows531)
{
    SimulatedDrives drives({{'C', "fs=HPFS,free=100000"}, {'D', "fs=CDFS,removable,notready"}});
    expectRefusal("Not Ready error reading drive D:");
}

TEST_F(ChosenDriveRefusal, forAnyOtherReasonShows524WithTheReturnCode)
{
    SimulatedDrives drives({{'C', "fs=HPFS,free=100000"}, {'D', "fs=HPFS,free=100000"}});
    // A drive whose root is a file: it answers queries, but nothing can be
    // made in it (path not found).
    rmdir(drives.root('D').c_str());
    writeHostFile(drives.root('D'), "");
    expectRefusal("An error occurred attempting to create a temporary folder on drive D:.  The "
                  "operating system return code is 3");
}

} // namespace
