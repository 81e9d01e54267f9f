#include "support/seeded_names.h"

#include <cstdlib>

#include "drvutils/temp_names.h"

namespace tolvane::test {

std::vector<std::string> suffixesDrawnNext(unsigned seed, size_t count)
{
    GetTempSuffix(); // the installer's own seeding comes first, and only once
    std::srand(seed);
    std::vector<std::string> suffixes;
    for (size_t i = 0; i < count; ++i)
        suffixes.push_back(GetTempSuffix());
    std::srand(seed);
    return suffixes;
}

std::string suffixDrawnNext(unsigned seed)
{
    return suffixesDrawnNext(seed, 1).front();
}

} // namespace tolvane::test
