/*
 * Builds the product folder that the self-extracting tests pack, runs the packer on it, and checks
 * what the install program reported and what the run left behind. A test calls buildProduct before
 * pack, because pack packs whatever the product folder holds. It then starts setupPath with
 * environment(). The install program that buildProduct writes lists its variables, links and files
 * into reportPath, and expectEveryFileInstalled compares that list with productFiles.
 */
#include "selfextract/setup_file_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "support/installer_process.h"
#include "support/host_files.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {

std::string packerProgram()
{
    return std::string(TOLVANE_BIN_DIR) + "/tolvane-pack";
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

bool programExists(const std::string &path)
{
    return access(path.c_str(), X_OK) == 0;
}

// Splits text at newlines into a set, so order and duplicates are lost and a final newline adds no
// empty line: "a\nb\na\n" gives {"a", "b"}.
std::set<std::string> linesOf(const std::string &text)
{
    std::set<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.insert(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

SelfExtractingFile::SelfExtractingFile()
    : drives({{'C', ""}, {'D', ""}}),
      product(drives.outside("product")),
      folder(drives.outside("my setup folder")),
      setupPath(folder + "/setup.exe"),
      stubTemp(drives.outside("stub-tmp")),
      reportPath(drives.outside("report.txt"))
{
    makeHostDirectories(folder);
    makeHostDirectories(stubTemp);
}

void SelfExtractingFile::buildProduct()
{
    // 6 folders of 50 files each, where odd numbers get .TXT and even numbers .dat, and each file
    // holds "content N\n", so File 49.TXT holds "content 49\n".
    for (int folderNumber = 0; folderNumber < 6; folderNumber++) {
        const std::string subfolder = product + "/Folder " + std::to_string(folderNumber) + "/Sub";
        makeHostDirectories(subfolder);
        for (int file = 0; file < 50; file++) {
            const std::string name = "File " + std::to_string(file) + (file % 2 ? ".TXT" : ".dat");
            writeHostFile(subfolder + "/" + name, "content " + std::to_string(file) + "\n");
            productFiles.insert("Folder " + std::to_string(folderNumber) + "/Sub/" + name);
        }
    }
    writeHostFile(product + "/README", "no dot in this name\n");
    productFiles.insert("README");
    // The link is not in productFiles; the install program reports it on its own link= line, and
    // find -type f does not list it as a file.
    symlink("Folder 0/Sub", (product + "/Shortcut").c_str());
    const std::string script = product + "/install.sh";
    writeHostFile(script, "#!/bin/sh\n"
                          "{ echo \"zip=$TOLVANEZIPFILE\"; echo \"unzipper=$TOLVANEUNZIPPER\";\n"
                          "  for link in $(find . -type l); do echo \"link=$link -> $(readlink $link)\"; done\n"
                          "  find . -type f | sed 's|^\\./||'; } >\"$1\"\n");
    chmod(script.c_str(), 0755);
    productFiles.insert("install.sh");
    // TOLVANE.CFG is expected although the fixture never writes it, so it must come from the
    // packer.
    productFiles.insert("TOLVANE.CFG");
}

int SelfExtractingFile::pack(const std::vector<std::string> &extraArguments)
{
    std::vector<std::string> arguments = {packerProgram(), product, "-o", setupPath, "--run",
                                          "install.sh", "--args", reportPath};
    // Extra arguments follow the fixture's own, which end with --args and the report path.
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return runHostProgram(arguments);
}

std::vector<std::string> SelfExtractingFile::environment() const
{
    // TMPDIR points the stub at stubTemp, which expectNothingLeft requires to be empty afterwards.
    return {std::string("OS2_DRIVES=") + std::getenv("OS2_DRIVES"), "OS2_DISPLAY=headless",
            "TMPDIR=" + stubTemp};
}

void SelfExtractingFile::expectEveryFileInstalled() const
{
    std::set<std::string> reported = linesOf(readHostFile(reportPath));
    EXPECT_TRUE(reported.count("zip=" + setupPath));
    EXPECT_TRUE(reported.count("link=./Shortcut -> Folder 0/Sub"));
    // Since reported is a set, this counts distinct unzipper lines, and exactly one value is
    // allowed.
    EXPECT_EQ(std::count_if(reported.begin(), reported.end(),
                            [](const std::string &line) { return line.rfind("unzipper=", 0) == 0; }),
              1);
    // Every line that is not a zip=, unzipper= or link= line is a file path, and these paths must
    // equal productFiles, with nothing extra and nothing missing.
    std::set<std::string> installed;
    for (const std::string &line : reported)
        if (line.rfind("zip=", 0) != 0 && line.rfind("unzipper=", 0) != 0 && line.rfind("link=", 0) != 0)
            installed.insert(line);
    EXPECT_EQ(installed, productFiles);
}

void SelfExtractingFile::expectNothingLeft() const
{
    for (char letter : {'C', 'D'})
        EXPECT_EQ(temporaryNamesIn(drives.root(letter)), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(stubTemp)) << "the stub left its copy behind";
}

} // namespace tolvane::test
