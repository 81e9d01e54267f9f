// Names of the rows of a parameterised test, made from the sentence that
// each row describes ("a FAT drive" becomes aFATDrive), so that a failing
// row is known by what it is about.
#pragma once

#include <string>

namespace tolvane::test {

std::string caseName(const char *sentence);

// For INSTANTIATE_TEST_SUITE_P over rows that have a `behaviour` member.
struct NameFromBehaviour {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo &info) const
    {
        return caseName(info.param.behaviour);
    }
};

} // namespace tolvane::test
