// What goes into every setup file asks the machine it runs on for glibc and
// nothing else: the dynamic sections of the installer and of the unzip
// program name only glibc's libraries.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

namespace tolvane::test {
namespace {

const std::set<std::string> kGlibcLibraries = {
    "libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "libdl.so.2", "libpthread.so.0", "librt.so.1",
};

// The NEEDED entries of `readelf -d FILE`; "" when readelf fails.
std::vector<std::string> neededLibraries(const std::string &file, bool &read)
{
    std::vector<std::string> needed;
    FILE *pipe = popen(("readelf -d '" + file + "' 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t count;
    while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    read = pipe && pclose(pipe) == 0;
    const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (auto match = std::sregex_iterator(output.begin(), output.end(), entry);
         match != std::sregex_iterator(); ++match)
        needed.push_back((*match)[1]);
    return needed;
}

TEST(ShippedPrograms, NeedOnlyGlibcsLibraries)
{
    if (!TOLVANE_SELF_CONTAINED)
        GTEST_SKIP() << "a sanitizer build links the system's shared libraries";
    for (const char *program : {"tolvane", "unzip"}) {
        const std::string path = std::string(TOLVANE_BIN_DIR) + "/" + program;
        SCOPED_TRACE(path);
        bool read = false;
        const std::vector<std::string> needed = neededLibraries(path, read);
        ASSERT_TRUE(read) << "readelf reads the program";
        EXPECT_FALSE(needed.empty()) << "the program is linked with glibc dynamically";
        for (const std::string &library : needed)
            EXPECT_TRUE(kGlibcLibraries.count(library)) << library << " is not one of glibc's";
    }
}

} // namespace
} // namespace tolvane::test
