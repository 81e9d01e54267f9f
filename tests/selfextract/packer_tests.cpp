// tolvane-pack as a command-line tool: what it refuses, what it warns
// about, and its exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/host_files.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

// The packer's exit status and everything it wrote to standard output and to standard error.
struct PackerRun {
    int status;
    std::string output;
    std::string errors;
};

// arguments are pasted unquoted into one sh -c line, so the shell splits them and honours quotes
// such as 'my install.sh'. They can also carry further commands: a "--version >/dev/null && ..."
// argument turns the call into a chain whose last command gets the redirections. The status is
// then that of the last command run.
PackerRun runPacker(const ScratchDirectory &scratch, const std::string &arguments)
{
    const std::string output = scratch.path("packer.out");
    const std::string errors = scratch.path("packer.err");
    const int status = runHostProgram(
        {"/bin/sh", "-c", std::string(TOLVANE_BIN_DIR) + "/tolvane-pack " + arguments + " >" + output +
                              " 2>" + errors});
    return {status, readHostFile(output), readHostFile(errors)};
}

// A minimal shell script, made executable with mode 0755.
void writeProgram(const std::string &path)
{
    writeHostFile(path, "#!/bin/sh\n");
    chmod(path.c_str(), 0755);
}

// A product folder "product" in scratch with an executable install.sh, and
// the folder below it that a test fills further ("" for none); returns the
// product's path.
std::string makeProductWithInstallProgram(const ScratchDirectory &scratch,
                                          const std::string &subfolder = "")
{
    const std::string product = scratch.path("product");
    // With an empty subfolder only the product folder itself is made.
    makeHostDirectories(subfolder.empty() ? product : product + "/" + subfolder);
    writeProgram(product + "/install.sh");
    return product;
}

// status is the expected exit code: 2 for every command-line mistake in the table below, 1 for
// problems with the product, its configuration or the output. message is a part that standard
// error must contain.
struct Refusal {
    const char *name;
    const char *config;        // TOLVANE.CFG of the product, "" for none
    const char *arguments;     // after PRODUCT; {out} is the output file
    int status;
    const char *message;
    mode_t installMode = 0755; // of the product's install.sh
    const char *otherFile = ""; // a further executable file of the product
};

class PackerRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackerRefusal, RefusesWithAClearMessageAndWritesNothing)
{
    const Refusal &refusal = GetParam();
    ScratchDirectory scratch;
    const std::string product = makeProductWithInstallProgram(scratch);
    // Overrides the 0755 that makeProductWithInstallProgram gave install.sh, e.g. 0644 for the
    // not-executable cases.
    chmod((product + "/install.sh").c_str(), refusal.installMode);
    if (*refusal.otherFile)
        writeProgram(product + "/" + refusal.otherFile);
    // An empty config leaves the product without TOLVANE.CFG, so those cases give the install
    // program through --run.
    if (*refusal.config)
        writeHostFile(product + "/TOLVANE.CFG", refusal.config);
    std::string arguments = refusal.arguments;
    const std::string output = scratch.path("setup.exe");
    // Every placeholder is replaced, not just the first: "{product} -o {product}/setup.exe" gets
    // the product path twice. 5 and 9 are the lengths of "{out}" and "{product}".
    for (size_t at; (at = arguments.find("{out}")) != std::string::npos;)
        arguments.replace(at, 5, output);
    for (size_t at; (at = arguments.find("{product}")) != std::string::npos;)
        arguments.replace(at, 9, product);

    const PackerRun run = runPacker(scratch, arguments);
    EXPECT_EQ(run.status, refusal.status);
    EXPECT_NE(run.errors.find(refusal.message), std::string::npos) << run.errors;
    // A refusal must leave no output file at the asked path.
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
                "--dress needs --module-name"},
        Refusal{"InstallProgramNotExecutable", "", "{product} -o {out} --run install.sh", 1,
                "the install program install.sh is not executable, so the installer could not run it: "
                "chmod +x ",
                0644},
        Refusal{"ConfiguredInstallProgramNotExecutable", "RUNPROGRAM=install.sh\nUNZIPFILES=*\n",
                "{product} -o {out}", 1, "the install program install.sh is not executable", 0600},
        Refusal{"InstallProgramWithABlank", "", "{product} -o {out} --run 'my install.sh'", 1,
                "the install program \"my install.sh\" has a blank in its name, and the installer takes "
                "the first word of RUNPROGRAM as the program: rename it without blanks",
                0755, "my install.sh"},
        Refusal{"ConfiguredInstallProgramWithABlank", "RUNPROGRAM=my install.sh\nUNZIPFILES=*\n",
                "{product} -o {out}", 1, "the install program \"my install.sh\" has a blank in its name",
                0755, "my install.sh"},
        Refusal{"UnknownCompression", "", "{product} -o {out} --run install.sh --compress lzma", 2,
                "--compress takes store, deflate or bzip2, not lzma"},
        Refusal{"LevelOutOfRange", "", "{product} -o {out} --run install.sh --level 10", 2,
                "--level takes a number from 0 to 9, not 10"},
        Refusal{"LevelWithoutCompression", "", "{product} -o {out} --run install.sh --compress store --level 9",
                2, "--level goes with --compress deflate or bzip2"},
        Refusal{"OutputWhereNoFileCanBe", "", "{product} -o /proc/version/setup.exe --run install.sh", 1,
                "cannot write /proc/version/setup.exe.partial: Not a directory"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// Without an UNZIPFILES line the packer still succeeds but warns, listing each left-out file
// indented by two spaces. README and bin/tool have no dot in their names and are listed;
// install.sh is selected and must not appear.
TEST(Packer, WarnsAboutFilesThatTheDefaultSelectionLeavesOut)
{
    ScratchDirectory scratch;
    const std::string product = makeProductWithInstallProgram(scratch, "bin");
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
    makeProductWithInstallProgram(scratch);

    // Run from inside scratch, so both the product and setup.exe are given relative to the working
    // directory.
    EXPECT_EQ(runHostProgram({"/bin/sh", "-c",
                              "cd '" + scratch.path() + "' && " + TOLVANE_BIN_DIR +
                                  "/tolvane-pack product -o setup.exe --run install.sh"}),
              0);
    // unzip -t reads back and checks every member, so status 0 shows the self-extracting file is a
    // whole archive.
    EXPECT_EQ(runHostProgram({"/usr/bin/unzip", "-tq", scratch.path("setup.exe")}), 0);
}

TEST(Packer, AWriteErrorSaysWhy)
{
    // A private mount namespace is needed to mount a small tmpfs; where unshare -m is not allowed
    // the test is skipped.
    if (runHostProgram({"/usr/bin/unshare", "-m", "/bin/true"}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    ScratchDirectory scratch;
    const std::string product = makeProductWithInstallProgram(scratch);
    const std::string full = scratch.path("full");
    makeHostDirectories(full);

    // runPacker puts tolvane-pack first, so "--version >/dev/null &&" uses that call up harmlessly
    // and the real run follows. A 64 KiB tmpfs in a namespace of its own fills up during the write
    // and goes away with that shell, so nothing is left to unmount.
    const PackerRun run = runPacker(scratch, "--version >/dev/null && unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs " +
                                                 full + " && " + TOLVANE_BIN_DIR + "/tolvane-pack " + product +
                                                 " -o " + full + "/setup.exe --run install.sh'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("cannot write " + full + "/setup.exe.partial: No space left on device"),
              std::string::npos)
        << run.errors;
}

TEST(Packer, StoresSymbolicLinksAsLinksAndReportsADanglingOne)
{
    ScratchDirectory scratch;
    const std::string product = makeProductWithInstallProgram(scratch, "lib");
    writeHostFile(product + "/lib/libreal.so.1", "library\n");
    // Three kinds of link: relative to a file beside it, to a folder, and absolute to a path that
    // does not exist.
    ASSERT_EQ(symlink("libreal.so.1", (product + "/lib/libreal.so").c_str()), 0);
    ASSERT_EQ(symlink("lib", (product + "/libraries").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere/at/all", (product + "/dangling").c_str()), 0);

    const std::string setup = scratch.path("setup.exe");
    const PackerRun run = runPacker(scratch, product + " -o " + setup + " --run install.sh");
    ASSERT_EQ(run.status, 0) << run.errors;
    // Only the dangling link is warned about, and the pack still succeeds.
    EXPECT_EQ(run.errors, "tolvane-pack: warning: the symbolic link dangling points to /nowhere/at/all, which "
                          "does not exist; it is packed as a link all the same\n");

    const std::string listing = scratch.path("listing");
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c", "unzip -Z1 '" + setup + "' >'" + listing + "'"}), 0);
    // TOLVANE.CFG comes after the lowercase names, so the expected order ignores case rather than
    // following byte values. libraries is one entry with nothing below it, because the linked
    // folder is not entered.
    EXPECT_EQ(readHostFile(listing), "dangling\ninstall.sh\nlib/\nlib/libreal.so\nlib/libreal.so.1\nlibraries\n"
                                     "TOLVANE.CFG\n")
        << "every entry in name order, a linked folder not followed";
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c", "unzip -Z '" + setup + "' >'" + listing + "'"}), 0);
    // The leading space and the newline match a whole name at a line's end, so " lib/libreal.so\n"
    // cannot match lib/libreal.so.1.
    for (const char *link : {" dangling\n", " lib/libreal.so\n", " libraries\n"}) {
        const std::string text = readHostFile(listing);
        const size_t at = text.find(link);
        ASSERT_NE(at, std::string::npos) << link;
        // zipinfo starts each line with the mode, 'l' for a link. If the name were on the first
        // line, rfind would give npos, and npos + 1 wraps to 0, the line's start.
        EXPECT_EQ(text[text.rfind('\n', at) + 1], 'l') << link << " is stored as a link";
    }
}

struct CompressionCase {
    const char *name;
    const char *options;
    const char *method; // as zipinfo names it
};

// Both bzip2 cases expect "bzp2", because zipinfo shows no level for bzip2; only the deflate cases
// tell the level apart.
class PackerCompression : public ::testing::TestWithParam<CompressionCase> {};

TEST_P(PackerCompression, UsesTheMethodAndLevelAsked)
{
    const CompressionCase &compression = GetParam();
    ScratchDirectory scratch;
    const std::string product = makeProductWithInstallProgram(scratch);
    std::string text;
    for (int line = 0; line < 2000; line++)
        text += "line " + std::to_string(line * 7919 % 1000) + " of a text that compresses\n";
    writeHostFile(product + "/data.txt", text);

    const std::string setup = scratch.path("setup.exe");
    const PackerRun run = runPacker(scratch, product + " -o " + setup + " --run install.sh " + compression.options);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string listing = scratch.path("listing");
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c", "unzip -Z '" + setup + "' data.txt >'" + listing + "'"}), 0);
    // Spaces on both sides keep the method from matching inside another word of the zipinfo line.
    EXPECT_NE(readHostFile(listing).find(std::string(" ") + compression.method + " "), std::string::npos)
        << readHostFile(listing);
    // -tqq checks every member quietly, so the chosen method must also unpack.
    EXPECT_EQ(runHostProgram({"/usr/bin/unzip", "-tqq", setup}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Packer, PackerCompression,
    ::testing::Values(CompressionCase{"DeflateByDefault", "", "defN"},
                      CompressionCase{"Store", "--compress store", "stor"},
                      CompressionCase{"DeflateFastest", "--compress deflate --level 1", "defF"},
                      CompressionCase{"DeflateSmallest", "--level 9", "defX"},
                      CompressionCase{"Bzip2", "--compress bzip2", "bzp2"},
                      CompressionCase{"Bzip2Smallest", "--compress bzip2 --level 9", "bzp2"}),
    [](const ::testing::TestParamInfo<CompressionCase> &info) { return std::string(info.param.name); });

// Two products with the same files, made in a different order and at a
// different moment, packed at different moments in different time zones.
class Reproducibility : public ::testing::Test {
protected:
    // reversed changes only the order in which files are made; each file's content depends on its
    // name alone.
    void makeProduct(const std::string &product, bool reversed)
    {
        std::vector<std::string> names = {"a.txt", "b/c.txt", "b/d.txt", "e.txt", "install.sh"};
        if (reversed)
            std::reverse(names.begin(), names.end());
        makeHostDirectories(product + "/b");
        for (const std::string &name : names)
            writeHostFile(product + "/" + name, "#!/bin/sh\n# " + name + "\n");
        chmod((product + "/install.sh").c_str(), 0755);
        // A fatal assertion here returns from makeProduct only.
        ASSERT_EQ(symlink("a.txt", (product + "/link").c_str()), 0);
    }

    std::string pack(const std::string &product, const std::string &environment)
    {
        // Each pack writes a new file, setup-1.exe, setup-2.exe and so on, so earlier results stay
        // readable.
        const std::string setup = scratch.path("setup-" + std::to_string(++packs_) + ".exe");
        // env sets the variables for the packer alone; the leading --version call takes up
        // runPacker's own tolvane-pack.
        const PackerRun run = runPacker(scratch, "--version >/dev/null && env " + environment + " " +
                                                     TOLVANE_BIN_DIR + "/tolvane-pack " + product + " -o " + setup +
                                                     " --run install.sh --title 'Same Product' --compress bzip2");
        EXPECT_EQ(run.status, 0) << run.errors;
        return readHostFile(setup);
    }

    ScratchDirectory scratch;
    int packs_ = 0;
};

TEST_F(Reproducibility, TheSameProductPacksToTheSameBytes)
{
    const std::string product = scratch.path("product");
    makeProduct(product, false);
    const std::string first = pack(product, "TZ=UTC0");
    sleep(2); // a TOLVANE.CFG written with the moment of packing would differ now
    const std::string second = pack(product, "TZ=Asia/Tokyo");
    ASSERT_FALSE(first.empty());
    // A plain bool comparison, so a failure does not print the archives' bytes.
    EXPECT_TRUE(first == second) << "two packs of one product differ";
}

TEST_F(Reproducibility, SourceDateEpochMakesCopiesOfAProductPackAlike)
{
    const std::string original = scratch.path("original");
    const std::string copy = scratch.path("copy");
    makeProduct(original, false);
    sleep(2);
    // Made two seconds later and in reverse order, so file times and directory order differ from
    // the original's.
    makeProduct(copy, true);
    const std::string first = pack(original, "SOURCE_DATE_EPOCH=1000000000");
    const std::string second = pack(copy, "SOURCE_DATE_EPOCH=1000000000 TZ=America/New_York");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "copies made at other moments and in another order differ";

    const std::string setup = scratch.path("setup-1.exe");
    const std::string listing = scratch.path("listing");
    // Listed with TZ=UTC0 and -T, so times show as yyyymmdd.hhmmss: 1000000000 seconds is
    // 2001-09-09 01:46:40 UTC, hence 20010909.014640. setup-1.exe is the pack of the original.
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c", "TZ=UTC0 unzip -Z -T '" + setup + "' >'" + listing + "'"}), 0);
    const std::string text = readHostFile(listing);
    EXPECT_NE(text.find("20010909.014640 TOLVANE.CFG"), std::string::npos) << text;
    EXPECT_NE(text.find("20010909.014640 install.sh"), std::string::npos) << text;

    const PackerRun refused = runPacker(scratch, "--version >/dev/null && SOURCE_DATE_EPOCH=yesterday " +
                                                     std::string(TOLVANE_BIN_DIR) + "/tolvane-pack " + original +
                                                     " -o " + scratch.path("x.exe") + " --run install.sh");
    // A SOURCE_DATE_EPOCH that is not a number is refused with status 1 rather than ignored.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("SOURCE_DATE_EPOCH is not a number of seconds: yesterday"), std::string::npos);
}

TEST(Packer, HelpNamesEveryOptionAndTheReadmeShowsThemAll)
{
    ScratchDirectory scratch;
    const PackerRun help = runPacker(scratch, "--help");
    ASSERT_EQ(help.status, 0);
    for (const char *topic : {"--compress METHOD", "store, deflate (the default) or bzip2", "--level N",
                              "symbolic link", "reproducible", "SOURCE_DATE_EPOCH", "without blanks"})
        EXPECT_NE(help.output.find(topic), std::string::npos) << topic;

    const std::string readme = readHostFile(std::string(TOLVANE_SOURCE_DIR) + "/README.md");
    const size_t start = readme.find("\n## Packing\n");
    ASSERT_NE(start, std::string::npos) << "the README has a Packing section";
    // The section runs from "## Packing" to the next "## " heading; without one, substr takes the
    // rest of the README.
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    std::istringstream lines(help.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find_first_not_of(' ');
        // Only indented lines whose first non-blank is '-' describe options; a line starting in
        // column 0 is a heading or usage text.
        if (first == 0 || first == std::string::npos || line[first] != '-')
            continue; // not an option's line
        const size_t optionAt = line.find("--");
        // The option is the first "--" word, up to the next space; e.g. "  --compress METHOD"
        // yields "--compress".
        const std::string option = line.substr(optionAt, line.find(' ', optionAt) - optionAt);
        EXPECT_NE(section.find(option), std::string::npos) << "the README's Packing section shows " << option;
    }
}

TEST(Packer, HelpAndVersionEndWithStatusZero)
{
    ScratchDirectory scratch;
    const PackerRun help = runPacker(scratch, "--help");
    EXPECT_EQ(help.status, 0);
    // rfind(x, 0) == 0 is a starts-with check: the output must begin with the text.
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
    // At least 0x40 bytes, so the header offset at 0x3C and 0x3D can be read.
    ASSERT_GT(module.size(), 0x40u);
    EXPECT_EQ(module.substr(0, 2), "MZ");
    // The low two bytes of the new-header offset, little-endian: bytes 0x80 0x00 give 128. --ne
    // asks for an NE header there.
    const uint32_t newHeader = static_cast<uint8_t>(module[0x3C]) | static_cast<uint8_t>(module[0x3D]) << 8;
    EXPECT_EQ(module.substr(newHeader, 2), "NE");
}

} // namespace
} // namespace tolvane::test
