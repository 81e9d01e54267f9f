// A drive that fills up during the extraction, with the real Info-ZIP
// UnZip: it asks whether to go on after a write error, and that question
// goes into the pipe that the installer reads. Whatever the installer's own
// input is (here an open pipe that nobody writes to, as a terminal that
// nobody types into), the question must end the extraction rather than
// wait for an answer, and the installation must end, say so and clean up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/mount.h>
#include <unistd.h>

#include "sequence/installation_fixture.h"

namespace tolvane::test {
namespace {

// The drive claims far more free space than the file system behind it has,
// so the drive check lets the installation through and the writes fail.
constexpr const char *kClaimsOneGiBFree = "free=1073741824";
constexpr const char *kSmallFileSystem = "size=256k";

std::string incompressibleBytes(size_t count)
{
    std::mt19937 generator(17);
    std::string bytes(count, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// Standard input of the process, and so of every child it starts while
// this lives, is an open pipe that nothing is written to.
class SilentInput {
public:
    SilentInput()
    {
        if (pipe(ends_) != 0)
            throw std::runtime_error("cannot make a pipe");
        saved_ = dup(STDIN_FILENO);
        dup2(ends_[0], STDIN_FILENO);
    }
    ~SilentInput()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        close(ends_[0]);
        close(ends_[1]);
    }
    SilentInput(const SilentInput &) = delete;
    SilentInput &operator=(const SilentInput &) = delete;

private:
    int ends_[2] = {-1, -1};
    int saved_ = -1;
};

class FullDisk : public Installation {
protected:
    FullDisk() : Installation({{'C', kClaimsOneGiBFree}}) {}

    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        if (mount("tmpfs", drives.root('C').c_str(), "tmpfs", 0, kSmallFileSystem) != 0)
            GTEST_SKIP() << "this host does not let us mount a tmpfs";
        mounted = true;
    }

    ~FullDisk() override
    {
        if (mounted)
            umount2(drives.root('C').c_str(), MNT_DETACH);
    }

    bool mounted = false;
};

TEST_F(FullDisk, UnzipsQuestionAfterAWriteErrorEndsTheExtractionWhichIsReportedAndCleanedUp)
{
    buildProduct(productConfig(), "", {{"big/data.bin", incompressibleBytes(1 << 20)}});
    std::unique_ptr<InstallerProcess> installer;
    {
        SilentInput input;
        installer = std::make_unique<InstallerProcess>(command(), environment());
    }
    const int status = installer->waitForExit(30);
    if (status < 0)
        installer->sendSignal(SIGKILL);
    ASSERT_EQ(status, 1) << "the extraction ended, as a failure, instead of waiting for an answer";

    EXPECT_NE(readLog().find("write error (disk full?).  Continue? (y/n/^C)"), std::string::npos) << readLog();
    EXPECT_NE(installer->standardError().find("The command did not complete successfully:\n\nUNZIP -oC "),
              std::string::npos)
        << installer->standardError();
    EXPECT_FALSE(hostObjectExists(reportPath)) << "no install program runs after a failed extraction";
    expectNothingLeft();
}

} // namespace
} // namespace tolvane::test
