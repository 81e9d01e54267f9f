// A product packed by tolvane-pack into a real self-extracting file in a
// folder whose name holds a blank, on simulated drives, and the ways a test
// starts that file and looks at what it left behind.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/simulated_drives.h"

namespace tolvane::test {

std::string packerProgram();
bool contains(const std::string &text, const std::string &part);
bool programExists(const std::string &path);
std::set<std::string> linesOf(const std::string &text);

class SelfExtractingFile : public ::testing::Test {
protected:
    SelfExtractingFile();

    // A few hundred files in nested folders, names with blanks and both
    // cases, and an install program that lists what it was given.
    void buildProduct();
    int pack(const std::vector<std::string> &extraArguments = {});
    std::vector<std::string> environment() const;
    // Every file of the product reached the install program, and the link
    // arrived as a link.
    void expectEveryFileInstalled() const;
    void expectNothingLeft() const;

    SimulatedDrives drives;
    std::string product;
    std::string folder;
    std::string setupPath;
    std::string stubTemp;
    std::string reportPath;
    std::set<std::string> productFiles;
};

} // namespace tolvane::test
