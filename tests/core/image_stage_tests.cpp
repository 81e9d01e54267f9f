// The image stage on self-extracting files put together from dressed
// modules: the real Info-ZIP UnZip and the stand-in for the second kind,
// behind installer modules with and without debug information, in front of
// a real archive. A copied module must be the exact bytes of the unzip
// program, and it must run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/globals.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/environment_override.h"
#include "support/host_drive_path.h"
#include "support/message_box_capture.h"
#include "support/simulated_drives.h"
#include "support/substitution_window.h"
#include "support/unzip_fixtures.h"
#include "tolvane/child_runner.h"
#include "tolvane/image_stage.h"
#include "tolvane/unzip_commands.h"

namespace tolvane::test {
namespace {

using dress::ModuleForm;

// Which installer module fronts the image. With debug information its length ends with that block;
// without it, the length ends with the non-resident names table, as installerLength computes.
enum class Installer { WithDebugInformation, WithoutDebugInformation };

// The debug information of the installer lies at 0x16CAC with 0x3DF3
// bytes, so the unzip program starts at 0x1AA9F.
const uint32_t installerDebugOffset = 0x16CAC;
// The sum, 109215 in decimal, is the image length the log must report. The two cut-short tests use
// 0x1AA9F as the unzip module's start.
const uint32_t installerDebugLength = 0x3DF3;

// The unzip module's debug information is left behind.
uint32_t expectedModuleLength(const dress::DressedModule &module)
{
    // A module whose layout has a debugOffset is copied only up to it, so the expected copy length
    // is that offset; otherwise it is the whole moduleLength.
    return module.layout.debugOffset != 0 ? module.layout.debugOffset : module.layout.moduleLength;
}

// Each test gets simulated drives C and T, a product archive holding TOLVANE.CFG and a 4000-byte
// INSTALL.EXE, and a window titled SETUP.EXE.
class ImageStageTest : public ::testing::Test {
protected:
    ImageStageTest()
    {
        // The two members sum to 23 + 4000 = 4023 bytes, the total every successful listing below
        // must report.
        buildArchive(drives.outside("product.zip"), {{"TOLVANE.CFG", "RUNPROGRAM=INSTALL.EXE\n"},
                                                     {"INSTALL.EXE", std::string(4000, 'i')}});
        // An empty unzipper means no program was given with option U, so ExtractUnzipProgram takes
        // the module from the image. The option U tests fill it in first.
        unzipper[0] = '\0';
    }
    // Cleared again after the test so a copied or given path does not carry into the next test.
    ~ImageStageTest() override { unzipper[0] = '\0'; }

    // Writes the self-extracting file and returns its drive path.
    std::string writeImage(Installer kind, const dress::DressedModule &unzipModule,
                           size_t keepBytes = 0)
    {
        // The installer is kept in the fixture because installerLength reads its layout
        // afterwards.
        installer = kind == Installer::WithDebugInformation
                        ? installerWithDebugInformation(installerDebugOffset, installerDebugLength)
                        : installerWithoutDebugInformation();
        const std::string path = drives.outside("SETUP.EXE");
        // The image is the installer, then the whole unzip module, then product.zip, in that
        // order; ModuleCopyTest checks each boundary.
        writeSelfExtractingFile(path, installer, unzipModule.bytes, drives.outside("product.zip"));
        // image keeps the bytes as written, so the copy can be compared with the region it came
        // from.
        image = readHostBytes(path);
        // A nonzero keepBytes truncates both the file on disk and image, making the module or its
        // name end early.
        if (keepBytes != 0) {
            image.resize(keepBytes);
            writeHostFile(path, std::string(image.begin(), image.end()));
        }
        return drivePathOf(path);
    }

    uint32_t installerLength() const
    {
        // With debug information this gives 0x16CAC + 0x3DF3 = 109215; without it, the end of the
        // non-resident names table.
        return installer.layout.debugOffset != 0
                   ? installer.layout.debugOffset + installer.layout.debugLength
                   : installer.layout.nonResidentNamesOffset +
                         installer.layout.nonResidentNamesLength;
    }

    // Lists the product archive with the unzip program named in unzipper.
    double listWithUnzipper(int kind, const std::string &archive)
    {
        // totalBytes starts at 0.0, so a run that never reaches ReadPackageSize reads as zero.
        PACKAGEINFO package = {0.0, nullptr};
        char command[TEXTBUFSIZE];
        // List mode over every member, formatted for the kind ExtractUnzipProgram reported.
        FormatUnzipCommand(command, sizeof command, kind, UNZIP_LIST, archive.c_str(), "*.*");
        // Runs the program named in unzipper under the module name found in the image, with
        // ReadPackageSize filling package.
        InvokeSubProgram(window.handle(), unzipper, moduleName, command, UnzipEnvironment(), 1,
                         ReadPackageSize, &package);
        return package.totalBytes;
    }

    SimulatedDrives drives{std::vector<SimulatedDrive>{{'C', ""}, {'T', ""}}};
    // TMP points at drive T and TEMP is removed, so the temporary copy lands on T:, which the copy
    // test checks.
    EnvironmentOverride tmp{"TMP", std::string("T:\\")};
    EnvironmentOverride temp{"TEMP", std::nullopt};
    // The window title, SETUP.EXE, is the prefix that boxes.shown looks up.
    SubstitutionWindow window{"SETUP.EXE"};
    CapturedLog log;
    MessageBoxCapture boxes;
    dress::DressedModule installer;
    std::vector<uint8_t> image;
    // kind starts at -1 and moduleName empty, so a test sees whether ExtractUnzipProgram filled
    // them.
    int kind = -1;
    char moduleName[CCHMAXPATH] = "";
};

// storedName is the name written into the dressed module, and moduleName is what
// ExtractUnzipProgram must report; e.g. a stored "unzip" is reported as "UNZIP". kind is the unzip
// kind expected.
struct CopyCase {
    const char *behaviour;
    Installer installer;
    ModuleForm form;
    const char *storedName;
    int kind;
    const char *moduleName;
};

class ModuleCopyTest : public ImageStageTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(ModuleCopyTest, CopiesTheUnzipModuleExactlyAndTheCopyRuns)
{
    const CopyCase &testCase = GetParam();
    // Info-ZIP cases dress the real UnZip; second-kind cases dress the program at
    // pkunzipStandInPath() under the stored name.
    const dress::DressedModule unzipModule =
        testCase.kind == UNZIP_KIND_INFOZIP
            ? dressedUnzip(testCase.form, testCase.storedName)
            : dress::dressProgramFile(pkunzipStandInPath(),
                                      {testCase.storedName, testCase.form, ""});
    const std::string setup = writeImage(testCase.installer, unzipModule);
    // The copy must start where the installer ends and run for expectedModuleLength bytes.
    const uint32_t start = installerLength();
    const uint32_t length = expectedModuleLength(unzipModule);

    // On failure the box text is printed to show why.
    ASSERT_EQ(ExtractUnzipProgram(setup.c_str(), &kind, moduleName), 1) << boxes.shown("SETUP.EXE");
    EXPECT_EQ(kind, testCase.kind);
    EXPECT_STREQ(moduleName, testCase.moduleName);
    // TMP is T:\, so the copy's path begins with those three characters.
    EXPECT_EQ(std::string(unzipper, 3), "T:\\") << "the copy is a temporary file on the TMP drive";

    const std::vector<uint8_t> copy = readHostBytes(drives.hostPathOf(unzipper));
    EXPECT_EQ(copy.size(), length);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), image.begin() + start))
        << "the copy is the unzip module's bytes, from the end of the installer on";
    // The archive follows moduleLength, not the copied length, because debug information left out
    // of the copy still lies in the image before product.zip.
    const size_t archiveStart = size_t(start) + unzipModule.layout.moduleLength;
    // "PK\3\4" is the zip local header signature, so the archive's first entry must start exactly
    // here.
    EXPECT_EQ(std::string(image.begin() + archiveStart, image.begin() + archiveStart + 4),
              std::string("PK\3\4", 4))
        << "the archive begins right after the whole unzip module";

    // The log must state the installer length, the module's name and copied length twice, and the
    // path written to.
    const std::string logged = log.text();
    EXPECT_NE(logged.find("TOLVANE executable image length = " + std::to_string(start) + "\n"),
              std::string::npos);
    EXPECT_NE(logged.find(std::string("Length of ") + testCase.moduleName + " module = " +
                          std::to_string(length) + "\nUnzip module name = " + testCase.moduleName +
                          ", size = " + std::to_string(length) + "\n"),
              std::string::npos);
    EXPECT_NE(logged.find(std::string("Writing ") + testCase.moduleName + " file data to " +
                          unzipper + "\n"),
              std::string::npos);
    // 23 + 4000 = 4023 bytes of members, listed by the copied program from SETUP.EXE itself.
    EXPECT_EQ(listWithUnzipper(kind, setup), 4023.0)
        << "the copied program lists the archive appended to the installer";
    EXPECT_EQ(boxes.shown("SETUP.EXE"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleCopyTest,
    ::testing::Values(
        CopyCase{"an LX module behind an installer with debug information",
                 Installer::WithDebugInformation, ModuleForm::LxNonResidentNames, "UNZIP",
                 UNZIP_KIND_INFOZIP, "UNZIP"},
        CopyCase{"an installer without debug information ends with its non resident names",
                 Installer::WithoutDebugInformation, ModuleForm::LxNonResidentNames, "UNZIP",
                 UNZIP_KIND_INFOZIP, "UNZIP"},
        CopyCase{"an LX module with debug information is copied without it",
                 Installer::WithDebugInformation, ModuleForm::LxDebugInformation, "UNZIP",
                 UNZIP_KIND_INFOZIP, "UNZIP"},
        CopyCase{"an NE module takes its length from the MZ pages", Installer::WithDebugInformation,
                 ModuleForm::Ne, "UNZIP", UNZIP_KIND_INFOZIP, "UNZIP"},
        CopyCase{"a module name stored in lower case matches", Installer::WithoutDebugInformation,
                 ModuleForm::LxNonResidentNames, "unzip", UNZIP_KIND_INFOZIP, "UNZIP"},
        CopyCase{"a PKUNZIP module is of the second kind", Installer::WithDebugInformation,
                 ModuleForm::Ne, "PKUNZIP", UNZIP_KIND_PKUNZIP, "PKUNZIP"}),
    NameFromBehaviour());

// find(...) == 0 requires the image length to be the first thing logged.
TEST_F(ImageStageTest, TheInstallerLengthComesFromItsDebugInformation)
{
    const std::string setup =
        writeImage(Installer::WithDebugInformation, dressedUnzip(ModuleForm::LxNonResidentNames));
    EXPECT_EQ(ExtractUnzipProgram(setup.c_str(), &kind, moduleName), 1);
    EXPECT_EQ(log.text().find("TOLVANE executable image length = 109215\n"), 0u)
        << "0x16CAC + 0x3DF3 = 0x1AA9F";
}

// "UNZIP32" is not a name ExtractUnzipProgram accepts: its length is logged, then the call fails
// without copying.
TEST_F(ImageStageTest, AModuleOfAnotherNameIsUnsupported)
{
    const std::string setup = writeImage(Installer::WithDebugInformation,
                                         dressedUnzip(ModuleForm::LxNonResidentNames, "UNZIP32"));
    EXPECT_EQ(ExtractUnzipProgram(setup.c_str(), &kind, moduleName), 0);
    EXPECT_EQ(boxes.shown("SETUP.EXE"), "SETUP.EXE: The unzip program is unsupported\n");
    EXPECT_STREQ(unzipper, "") << "nothing is copied";
    EXPECT_NE(log.text().find("Length of UNZIP32 module = "), std::string::npos);
}

// PE and LE headers are each refused, one box per attempt, before any extraction message is
// logged.
TEST_F(ImageStageTest, AHeaderOfAnotherSystemDoesNotHaveTheProperFormat)
{
    for (ModuleForm foreign : {ModuleForm::ForeignPe, ModuleForm::ForeignLe}) {
        const std::string setup =
            writeImage(Installer::WithDebugInformation, dressedUnzip(foreign));
        EXPECT_EQ(ExtractUnzipProgram(setup.c_str(), &kind, moduleName), 0);
    }
    EXPECT_EQ(boxes.shown("SETUP.EXE"), "SETUP.EXE: The file does not have the proper format\n"
                                        "SETUP.EXE: The file does not have the proper format\n");
    EXPECT_EQ(log.text().find("attempting to extract the unzip module"), std::string::npos)
        << "a foreign header is refused without a log line";
    EXPECT_STREQ(unzipper, "");
}

TEST_F(ImageStageTest, AFileEndingBeforeTheWholeModuleNameIsAnEndOfFileError)
{
    const dress::DressedModule unzipModule = dressedUnzip(ModuleForm::LxNonResidentNames);
    // The name sits at the module's start, 0x1AA9F, plus its moduleNameOffset.
    const size_t namePosition = 0x1AA9F + unzipModule.layout.moduleNameOffset;
    const std::string setup =
        writeImage(Installer::WithDebugInformation, unzipModule, namePosition + 259);
    EXPECT_EQ(ExtractUnzipProgram(setup.c_str(), &kind, moduleName), 0);
    EXPECT_NE(
        log.text().find("An end of file error occurred attempting to extract the unzip module\n"),
        std::string::npos);
    EXPECT_EQ(boxes.shown("SETUP.EXE"), "SETUP.EXE: The file does not have the proper format\n");
}

TEST_F(ImageStageTest, AModuleCutShortFailsTheCopyAndLeavesTheFileForTheCleanUp)
{
    const dress::DressedModule unzipModule = dressedUnzip(ModuleForm::LxNonResidentNames);
    const size_t namePosition = 0x1AA9F + unzipModule.layout.moduleNameOffset;
    // Keeping 1000 bytes from the name leaves the name readable but ends the image inside the
    // module, so the copy runs short.
    const std::string setup =
        writeImage(Installer::WithDebugInformation, unzipModule, namePosition + 1000);
    EXPECT_EQ(ExtractUnzipProgram(setup.c_str(), &kind, moduleName), 0);
    // The short copy is logged as error 65535 together with the temporary path.
    EXPECT_NE(log.text().find(std::string("Error 65535 writting data for file ") + unzipper + "\n"),
              std::string::npos);
    EXPECT_EQ(boxes.shown("SETUP.EXE"),
              std::string("SETUP.EXE: An error occurred writing data to the file ") + unzipper +
                  "\n");
    // The partial file is left in place, and unzipper still names it.
    EXPECT_TRUE(hostObjectExists(drives.hostPathOf(unzipper)))
        << "the temporary file stays named in unzipper, for the clean-up";
}

// Error 2 is the DosOpen result the log records for the missing own file; the log holds nothing
// else.
TEST_F(ImageStageTest, AnOwnFileThatCannotBeOpenedIsReportedAsNotFound)
{
    const std::string missing = drivePathOf(drives.outside("MISSING.EXE"));
    EXPECT_EQ(ExtractUnzipProgram(missing.c_str(), &kind, moduleName), 0);
    EXPECT_EQ(boxes.shown("SETUP.EXE"), "SETUP.EXE: File " + missing + " not found\n");
    EXPECT_EQ(log.text(), "Error 2 from DosOpen for file " + missing + "\n");
}

// A path in unzipper stands for option U, and the error names that given path rather than the
// image path passed in.
TEST_F(ImageStageTest, OptionUWithAMissingFileIsReportedAsNotFound)
{
    const std::string missing = drivePathOf(drives.outside("TOOLS/UNZIP.EXE"));
    snprintf(unzipper, sizeof unzipper, "%s", missing.c_str());
    EXPECT_EQ(ExtractUnzipProgram("C:\\UNUSED.EXE", &kind, moduleName), 0);
    EXPECT_EQ(boxes.shown("SETUP.EXE"), "SETUP.EXE: File " + missing + " not found\n");
    EXPECT_NE(log.text().find("from DosOpen for file " + missing + "\n"), std::string::npos);
    EXPECT_EQ(unzipper, missing) << "the given program stays named for the clean-up";
}

// The given PKUNZIP is only examined: no image length is logged and nothing is written, yet it
// still lists the archive appended to SETUP.EXE.
TEST_F(ImageStageTest, OptionUWithAnNEPkunzipGivesTheSecondKindAndCopiesNothing)
{
    dress::writeModuleFile(drives.outside("PKUNZIP.EXE"), dressedPkunzip(ModuleForm::Ne));
    const std::string given = drivePathOf(drives.outside("PKUNZIP.EXE"));
    snprintf(unzipper, sizeof unzipper, "%s", given.c_str());
    const std::string setup =
        writeImage(Installer::WithDebugInformation, dressedUnzip(ModuleForm::LxNonResidentNames));

    EXPECT_EQ(ExtractUnzipProgram(setup.c_str(), &kind, moduleName), 1);
    EXPECT_EQ(kind, UNZIP_KIND_PKUNZIP);
    EXPECT_STREQ(moduleName, "PKUNZIP");
    EXPECT_EQ(unzipper, given) << "the given program runs where it lies";
    const std::string logged = log.text();
    EXPECT_EQ(logged.find("TOLVANE executable image length"), std::string::npos);
    EXPECT_EQ(logged.find("Writing"), std::string::npos) << "nothing is copied";
    EXPECT_EQ(listWithUnzipper(kind, setup), 4023.0);
}

} // namespace
} // namespace tolvane::test
