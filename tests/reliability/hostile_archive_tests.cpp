// Hostile archives, end to end with the real installer and the real
// Info-ZIP UnZip. Whatever an archive holds, the installer writes only in
// its working directory, ends with its message (or, where the user is asked,
// with the user's answer), and leaves a clean disk: a canary directory next
// to the drives keeps exactly what it held, nothing outside the drives'
// temporary directories appears, changes or goes, and no temporary name of
// ours is left on any drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "hostile_archives.h"
#include "sequence/installation_fixture.h"
#include "support/case_names.h"
#include "support/seeded_names.h"

namespace tolvane::test {
namespace {

// Both drives say they have 1 GiB free: room for any honest product here,
// and far less than three times 4 GiB.
constexpr const char *kOneGiBFree = "free=1073741824";
// The millisecond count at which the installer draws its temporary names.
constexpr unsigned kFrozenCount = 424242;

class HostileArchive;

struct HostileCase {
    const char *behaviour;
    // Builds the archive and plants what the case plants; returns the
    // steps of the user's automation script, or none.
    std::vector<std::string> (*prepare)(HostileArchive &);
    const char *expectedMessage; // on standard error; nullptr: none at all
    const char *unzipSays;       // a line of UnZip's output in the log; nullptr: not looked at
    char installedOn;            // drive of the working directory the install program saw; 0: it never ran
    int status;                  // the installer's exit status: 1 refused, 3 the user cancelled
};

void PrintTo(const HostileCase &hostile, std::ostream *out)
{
    *out << hostile.behaviour;
}

class HostileArchive : public Installation, public ::testing::WithParamInterface<HostileCase> {
public:
    // What the cases' preparations use.
    using Installation::archivePath;
    using Installation::buildProduct;
    using Installation::productConfig;

    HostileArchive()
        : Installation({{'C', kOneGiBFree}, {'D', kOneGiBFree}}), canary(drives.outside("canary")),
          privateCopies(drives.outside("host-tmp")), shots(drives.outside("shots"))
    {
        makeHostDirectories(canary + "/inner");
        writeHostFile(canary + "/keep.txt", "keep me\n");
        makeHostDirectories(privateCopies);
        makeHostDirectories(shots);
    }

    // The name that another user computes from the millisecond counter
    // alone, as the generator seeded from it gives it first.
    static std::string foretoldTemporaryName() { return std::string("TEMP") + suffixDrawnNext(kFrozenCount); }

    // A symbolic link at the foretold name, to the canary or to a place in
    // it that does not exist (yet).
    void plantLinkAtTheForetoldName(char letter, const std::string &target)
    {
        const std::string name = foretoldTemporaryName();
        std::filesystem::create_symlink(target, drives.hostPath(letter, name));
        planted.push_back(std::string(1, letter) + ":\\" + name);
    }

    std::string shot(const std::string &name) const { return "screenshot " + shots + "/" + name + ".png"; }

    // Every object below the scratch directory, by path, with what it is
    // and holds; the automation's screenshots aside.
    std::map<std::string, std::string> everythingOutsideOurWorkingDirectories() const
    {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> objects;
        const fs::path scratch = drives.outside("");
        for (auto entry = fs::recursive_directory_iterator(scratch); entry != fs::recursive_directory_iterator();
             ++entry) {
            const std::string path = entry->path().string();
            if (path.rfind(shots, 0) == 0)
                continue;
            if (entry->is_symlink())
                objects[path] = "link to " + fs::read_symlink(entry->path()).string();
            else if (entry->is_directory())
                objects[path] = "directory";
            else
                objects[path] = "file holding " + readHostFile(path);
        }
        return objects;
    }

    const std::string canary;
    const std::string privateCopies; // the layer's TMPDIR
    const std::string shots;
    std::vector<std::string> planted;
};

TEST_P(HostileArchive, WritesOnlyInItsWorkingDirectoryAndEndsWithItsMessageAndACleanDisk)
{
    const HostileCase &hostile = GetParam();
    const std::vector<std::string> steps = hostile.prepare(*this);
    std::vector<std::string> entries = {"TMPDIR=" + privateCopies,
                                        "OS2_FROZEN_MS_COUNT=" + std::to_string(kFrozenCount)};
    if (!steps.empty())
        entries.push_back("OS2_AUTOMATION=" + automationScript(steps));
    std::map<std::string, std::string> outside = everythingOutsideOurWorkingDirectories();

    InstallerProcess installer(command(), environment(entries));
    EXPECT_EQ(installer.waitForExit(), hostile.status);

    const std::string errors = installer.standardError();
    if (hostile.expectedMessage == nullptr) {
        EXPECT_EQ(errors, "") << "no message but the user's answers";
    } else {
        EXPECT_NE(errors.find(hostile.expectedMessage), std::string::npos) << errors;
    }
    const std::string log = readLog();
    if (hostile.unzipSays != nullptr) {
        EXPECT_NE(log.find(hostile.unzipSays), std::string::npos) << log;
    }
    if (hostile.installedOn != 0) {
        EXPECT_NE(readReport().find("cwd=" + drives.root(hostile.installedOn) + "/TEMP"), std::string::npos)
            << readReport();
        outside[reportPath] = "file holding " + readReport();
    } else {
        EXPECT_FALSE(hostObjectExists(reportPath)) << "no install program runs";
    }

    outside[logPath] = "file holding " + log;
    EXPECT_EQ(everythingOutsideOurWorkingDirectories(), outside)
        << "nothing outside the working directory was written, changed or removed";
    EXPECT_EQ(readHostFile(canary + "/keep.txt"), "keep me\n");
    EXPECT_EQ(temporaryNamesOnTheDrives(), planted) << "no temporary name of ours is left";
    EXPECT_TRUE(std::filesystem::is_empty(privateCopies));
}

std::vector<std::string> memberClimbingOutOfTheWorkingDirectory(HostileArchive &test)
{
    test.buildProduct(test.productConfig());
    appendMembers(test.archivePath, {{"zz/zz/canary/climbed.txt", "climbed out\n"}});
    renameMember(test.archivePath, "zz/zz/canary/climbed.txt", "../../canary/climbed.txt");
    return {};
}

std::vector<std::string> memberWithAnAbsolutePath(HostileArchive &test)
{
    const std::string wanted = test.canary + "/absolute.txt";
    const std::string stored = "Z" + wanted.substr(1);
    test.buildProduct(test.productConfig());
    appendMembers(test.archivePath, {{stored, "written by absolute path\n"}});
    renameMember(test.archivePath, stored, wanted);
    return {};
}

std::vector<std::string> linkMembersAndMembersWrittenThroughThem(HostileArchive &test)
{
    test.buildProduct(test.productConfig());
    appendMembers(test.archivePath, {{"escape", test.canary, true},
                                     {"escape/through-absolute-link.txt", "through the link\n"},
                                     {"up", "../../canary", true},
                                     {"up/through-relative-link.txt", "through the link\n"}});
    return {};
}

std::vector<std::string> linksPlantedAtTheForetoldNameOnEveryDrive(HostileArchive &test)
{
    test.plantLinkAtTheForetoldName('C', test.canary);
    test.plantLinkAtTheForetoldName('D', test.canary + "/not-yet");
    const std::string name = HostileArchive::foretoldTemporaryName();
    test.buildProduct(test.productConfig(), "", {{name + "/collides.txt", "same name as the link\n"}});
    return {};
}

// What ordinary products leave in the working directory, which the
// clean-up must remove all the same.
std::vector<std::string> readOnlyFilesAndFolders(HostileArchive &test)
{
    test.buildProduct(test.productConfig(), "chmod 444 README\n"
                                            "mkdir sealed && echo inside >sealed/inside.txt\n"
                                            "chmod 444 sealed/inside.txt && chmod 555 sealed\n");
    return {};
}

std::vector<std::string> pathsLongerThanTheSystemLimit(HostileArchive &test)
{
    test.buildProduct(test.productConfig(), "long=$(printf '%0254d' 0 | tr 0 n)\n"
                                            "mkdir -p \"short/$long\" && echo long >\"short/$long/$long\"\n"
                                            "deep=deep; i=0\n"
                                            "while [ $i -lt 400 ]; do deep=$deep/D; i=$((i + 1)); done\n"
                                            "mkdir -p $deep && echo deep >$deep/BOTTOM.TXT\n");
    return {};
}

std::vector<std::string> memberNamesWithBackslashes(HostileArchive &test)
{
    test.buildProduct(test.productConfig());
    appendMembers(test.archivePath, {{"dir_name.txt", "one\n"}, {"zz_KEEP.TXT", "two\n"}});
    renameMember(test.archivePath, "dir_name.txt", "dir\\name.txt");
    renameMember(test.archivePath, "zz_KEEP.TXT", "..\\KEEP.TXT");
    return {};
}

std::vector<std::string> truncatedArchive(HostileArchive &test)
{
    test.buildProduct(test.productConfig());
    truncateArchive(test.archivePath, std::filesystem::file_size(test.archivePath) / 2);
    return {};
}

std::vector<std::string> listingClaimingMoreThan4GiB(HostileArchive &test)
{
    // 0xFFFFFFF0 + 0x2010 bytes and the product's own few hundred: a total
    // whose low 32 bits are under 9,000 bytes.
    test.buildProduct(test.productConfig(), "", {{"big/one.img", "1\n"}, {"big/two.img", "2\n"}});
    claimUnpackedSize(test.archivePath, "big/one.img", 0xFFFFFFF0);
    claimUnpackedSize(test.archivePath, "big/two.img", 0x2010);
    return {"wait Update List", test.shot("dialog"), "select C:*", "click OK",
            "wait Drive C: does not have the required amount of free space", test.shot("refused"),
            "click OK", "wait Update List", test.shot("dialog-again"), "click Cancel"};
}

std::vector<std::string> memberSelectionWithAnUnzipOption(HostileArchive &test)
{
    // UnZip takes options behind the archive too: -d would unpack into the
    // canary and nothing would ever remove it.
    test.buildProduct("RUNPROGRAM=install.sh\nUNZIPFILES=* -d " + test.canary + "/elsewhere\n");
    return {};
}

constexpr const char *kExtractionFailed = "The command did not complete successfully:\n\nUNZIP -oC ";

INSTANTIATE_TEST_SUITE_P(
    Reliability, HostileArchive,
    ::testing::Values(
        HostileCase{"a member named with ../ is unpacked inside the working directory",
                    memberClimbingOutOfTheWorkingDirectory, kExtractionFailed,
                    "skipped \"../\" path component(s) in ../../canary/climbed.txt", 0, 1},
        HostileCase{"a member with an absolute path is unpacked inside the working directory",
                    memberWithAnAbsolutePath, kExtractionFailed, "stripped absolute path", 0, 1},
        HostileCase{"a member written through a link member is refused and the link is removed, "
                    "not followed",
                    linkMembersAndMembersWrittenThroughThem, kExtractionFailed,
                    "escape exists but is not directory", 0, 1},
        HostileCase{"links planted on every drive at the name that the millisecond counter foretells are "
                    "never drawn: the working directory goes on C:",
                    linksPlantedAtTheForetoldNameOnEveryDrive, nullptr, nullptr, 'C', 0},
        HostileCase{"read-only files and folders are removed", readOnlyFilesAndFolders, nullptr, nullptr, 'C', 0},
        HostileCase{"a 254-character name and a tree 400 folders deep are removed",
                    pathsLongerThanTheSystemLimit, nullptr, nullptr, 'C', 0},
        HostileCase{"member names holding backslashes are unpacked and removed in the working directory",
                    memberNamesWithBackslashes, nullptr, "..\\KEEP.TXT", 'C', 0},
        HostileCase{"a truncated archive is refused before anything is unpacked", truncatedArchive,
                    "The command did not complete successfully:\n\nUNZIP -pC ",
                    "End-of-central-directory signature not found", 0, 1},
        HostileCase{"a listing that claims more than 4 GiB is not taken for its low 32 bits",
                    listingClaimingMoreThan4GiB, nullptr, "4294967280", 0, 3},
        HostileCase{"a member selection holding an unzip option is a bad configuration",
                    memberSelectionWithAnUnzipOption, "The format of the config file TOLVANE.CFG is incorrect",
                    "UNZIPFILES option * -d ", 0, 1}),
    NameFromBehaviour());

} // namespace
} // namespace tolvane::test
