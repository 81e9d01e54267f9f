// A cancel that the user confirms while the unzip program writes nothing,
// as UnZip does while it inflates a large member: the extraction run
// thread is then waiting for a line, not passing the cancel mutex, and the
// next line must still end the program rather than let it finish the
// whole archive.
#include <gtest/gtest.h>

#include "installer_pauses.h"
#include "sequence/installation_fixture.h"

namespace tolvane::test {
namespace {

size_t occurrences(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST_F(Installation, CancelConfirmedWhileUnzipIsSilentEndsItAtItsNextLine)
{
    const std::string answered = drives.outside("cancel-answered.png");
    dress::writeModuleFile(unzipPath, silentUnzip(drives.outside("silent-unzip.sh"), "-oC", answered));
    buildProduct(productConfig(), "", severalMembers());
    const std::string script = automationScript(
        {"wait Extracting installation files...", "screenshot " + drives.outside("progress.png"),
         "click Cancel", "wait Are you sure you want to cancel the installation program?",
         "screenshot " + drives.outside("question.png"), "click Yes", "screenshot " + answered,
         "wait The process terminated abnormally*", "screenshot " + drives.outside("ended.png"),
         "click OK"});

    InstallerProcess installer(command(), environment({"OS2_AUTOMATION=" + script}));
    EXPECT_EQ(installer.waitForExit(), 3) << "a cancel ends with status 3";
    EXPECT_EQ(installer.standardError(), "") << "every step of the user's script was done";
    const std::string log = readLog();
    EXPECT_NE(log.find("\\unzip.exe termination code = 3"), std::string::npos) << "the unzip program was ended";
    EXPECT_LT(occurrences(log, "--> extracting: many/"), severalMembers().size())
        << "the rest of the archive was not extracted";
    EXPECT_FALSE(hostObjectExists(reportPath)) << "no install program after a cancel";
    expectNothingLeft();
}

} // namespace
} // namespace tolvane::test
