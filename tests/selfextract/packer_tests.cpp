// tolvane-pack as a command-line tool: what it refuses, what it warns
// about, and its exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/scratch_directory.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

struct PackerRun {
    int status;
    std::string output;
    std::string errors;
};

PackerRun runPacker(const ScratchDirectory &scratch, const std::string &arguments)
{
    const std::string output = scratch.path("packer.out");
    const std::string errors = scratch.path("packer.err");
    const int status = runHostProgram(
        {"/bin/sh", "-c", std::string(TOLVANE_BIN_DIR) + "/tolvane-pack " + arguments + " >" + output +
                              " 2>" + errors});
    return {status, readHostFile(output), readHostFile(errors)};
}

void writeProgram(const std::string &path)
{
    writeHostFile(path, "#!/bin/sh\n");
    chmod(path.c_str(), 0755);
}

struct Refusal {
    const char *name;
    const char *config;        // TOLVANE.CFG of the product, "" for none
    const char *arguments;     // after PRODUCT; {out} is the output file
    int status;
    const char *message;
};

class PackerRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackerRefusal, RefusesWithAClearMessageAndWritesNothing)
{
    const Refusal &refusal = GetParam();
    ScratchDirectory scratch;
    const std::string product = scratch.path("product");
    makeHostDirectories(product);
    writeProgram(product + "/install.sh");
    if (*refusal.config)
        writeHostFile(product + "/TOLVANE.CFG", refusal.config);
    std::string arguments = refusal.arguments;
    const std::string output = scratch.path("setup.exe");
    for (size_t at; (at = arguments.find("{out}")) != std::string::npos;)
        arguments.replace(at, 5, output);
    for (size_t at; (at = arguments.find("{product}")) != std::string::npos;)
        arguments.replace(at, 9, product);

    const PackerRun run = runPacker(scratch, arguments);
    EXPECT_EQ(run.status, refusal.status);
    EXPECT_NE(run.errors.find(refusal.message), std::string::npos) << run.errors;
    EXPECT_FALSE(hostObjectExists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Packer, PackerRefusal,
    ::testing::Values(
        Refusal{"NoRunProgram", "TITLE=x\nUNZIPFILES=*\n", "{product} -o {out}", 1,
                "names no install program (RUNPROGRAM)"},
        Refusal{"InstallProgramNotInProduct", "RUNPROGRAM=setup.cmd\nUNZIPFILES=*\n",
                "{product} -o {out}", 1, "the install program setup.cmd is not in the product"},
        Refusal{"NoConfiguration", "", "{product} -o {out}", 1, "has no TOLVANE.CFG"},
        Refusal{"OutputInsideProduct", "", "{product} -o {product}/setup.exe --run install.sh", 1,
                "lies inside the product directory"},
        Refusal{"ConfigurationTwice", "RUNPROGRAM=install.sh\n",
                "{product} -o {out} --run install.sh", 1, "give either that file or the options"},
        Refusal{"UnknownOption", "", "{product} -o {out} --frobnicate", 2, "unknown option --frobnicate"},
        Refusal{"NoOutput", "", "{product} --run install.sh", 2, "no output file"},
        Refusal{"DressWithoutName", "", "--dress /usr/bin/unzip -o {out}", 2,
                "--dress needs --module-name"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST(Packer, WarnsAboutFilesThatTheDefaultSelectionLeavesOut)
{
    ScratchDirectory scratch;
    const std::string product = scratch.path("product");
    makeHostDirectories(product + "/bin");
    writeProgram(product + "/install.sh");
    writeProgram(product + "/bin/tool");
    writeHostFile(product + "/README", "x\n");
    writeHostFile(product + "/TOLVANE.CFG", "RUNPROGRAM=install.sh\n");

    const PackerRun run = runPacker(scratch, product + " -o " + scratch.path("setup.exe"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("has no UNZIPFILES line"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("  README\n"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("  bin/tool\n"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("install.sh"), std::string::npos) << "a name with a dot is selected";
}

TEST(Packer, TakesRelativePaths)
{
    ScratchDirectory scratch;
    makeHostDirectories(scratch.path("product"));
    writeProgram(scratch.path("product/install.sh"));

    EXPECT_EQ(runHostProgram({"/bin/sh", "-c",
                              "cd '" + scratch.path() + "' && " + TOLVANE_BIN_DIR +
                                  "/tolvane-pack product -o setup.exe --run install.sh"}),
              0);
    EXPECT_EQ(runHostProgram({"/usr/bin/unzip", "-tq", scratch.path("setup.exe")}), 0);
}

TEST(Packer, HelpAndVersionEndWithStatusZero)
{
    ScratchDirectory scratch;
    const PackerRun help = runPacker(scratch, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: tolvane-pack", 0), 0u);
    const PackerRun version = runPacker(scratch, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("tolvane-pack ", 0), 0u);
}

TEST(Packer, DressesOneModuleForOptionU)
{
    ScratchDirectory scratch;
    const std::string output = scratch.path("unzip.exe");
    const PackerRun run = runPacker(scratch, "--dress /usr/bin/unzip --module-name UNZIP --ne -o " + output);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string module = readHostFile(output);
    ASSERT_GT(module.size(), 0x40u);
    EXPECT_EQ(module.substr(0, 2), "MZ");
    const uint32_t newHeader = static_cast<uint8_t>(module[0x3C]) | static_cast<uint8_t>(module[0x3D]) << 8;
    EXPECT_EQ(module.substr(newHeader, 2), "NE");
}

} // namespace
} // namespace tolvane::test
