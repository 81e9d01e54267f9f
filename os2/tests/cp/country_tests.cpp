/*
 * Checks the country record that DosQueryCtryInfo fills, above all the thousands separator at byte
 * 17, which comes from the host locale's numeric setting or from OS2_THOUSANDS_SEPARATOR. The
 * fixture saves and clears the locale variables before each test and restores them afterwards, so
 * no case leaks into another or into the machine's own setting. Locales are built with localedef
 * into one scratch directory shared by the suite and found through LOCPATH. useCompiledLocales
 * must therefore run before any lookup that needs de_DE or fr_FR.
 */
#include "simulated_drives.h"

#include <os2.h>

#include <cstddef>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sys/wait.h>
#include <memory>
#include <optional>
#include <string>

namespace os2::cp::testing {
namespace {

// These pin the layout that separator() relies on when it reads raw byte 17 of a 44-byte buffer.
static_assert(sizeof(COUNTRYINFO) == 44, "the whole record is 44 bytes");
static_assert(offsetof(COUNTRYINFO, szThousandsSeparator) == 17, "the thousands separator is at 17");
static_assert(offsetof(COUNTRYINFO, szDataSeparator) == 32, "the data separator is at 32");

// Real locales, compiled for the test into a directory of its own, so that
// the machine's installed locales do not matter.
class CountryTest : public ::testing::Test {
protected:
    // Drops the scratch directory, and the compiled locales in it, once the whole suite has run.
    static void TearDownTestSuite() { locales.reset(); }

    // Compiled at first use only: it takes a second per locale.
    static void useCompiledLocales()
    {
        if (!locales) {
            locales = std::make_unique<os2::test::ScratchDirectory>();
            for (const char *name : {"de_DE", "fr_FR"}) {
                const std::string command = std::string("localedef -i ") + name + " -f UTF-8 " + locales->path() +
                                            "/" + name + ".UTF-8 >/dev/null 2>&1";
                // localedef warns with status 1 on some definitions and still writes them.
                const int status = std::system(command.c_str());
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
            }
        }
        // Set on every call, because SetUp has just unset LOCPATH along with the other variables.
        setenv("LOCPATH", locales->path().c_str(), 1);
    }

    void SetUp() override
    {
        // Saved before clearing, so TearDown can restore exactly the variables that were set.
        for (const char *name : variables)
            if (const char *value = std::getenv(name))
                saved[name] = value;
        for (const char *name : variables)
            unsetenv(name);
    }

    void TearDown() override
    {
        // Unsetting first removes anything a test set that was not set before it.
        for (const char *name : variables)
            unsetenv(name);
        for (const auto &[name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

    // The separator byte at offset 17, as the number formatting reads it.
    std::optional<char> separator()
    {
        unsigned char record[44];
        // Filled with a marker first, so a byte the call never writes shows as 0xEE instead of as
        // a plausible zero.
        std::fill(std::begin(record), std::end(record), 0xEE);
        // Country and code page 0 ask for the current country.
        COUNTRYCODE country{0, 0};
        ULONG length = 0;
        if (DosQueryCtryInfo(sizeof record, &country, reinterpret_cast<PCOUNTRYINFO>(record), &length) != NO_ERROR)
            return std::nullopt;
        EXPECT_EQ(length, 44u);
        return static_cast<char>(record[17]);
    }

    static inline std::unique_ptr<os2::test::ScratchDirectory> locales;
    static constexpr const char *variables[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH",
                                                "OS2_THOUSANDS_SEPARATOR"};
    std::map<std::string, std::string> saved;
};

TEST_F(CountryTest, TheThousandsSeparatorIsTheOneOfTheLocaleInEffect)
{
    useCompiledLocales();
    struct Case {
        const char *variable;
        const char *locale;
        char separator;
    };
    const Case cases[] = {
        {"LC_ALL", "de_DE.UTF-8", '.'},
        {"LC_ALL", "fr_FR.UTF-8", ' '}, // U+202F takes three bytes: a blank stands for it
        {"LC_NUMERIC", "de_DE.UTF-8", '.'},
        {"LANG", "de_DE.UTF-8", '.'},
        {"LC_ALL", "C", ','},           // no separator in the locale: the OS/2 default
        {"LC_ALL", "POSIX", ','},
        {"LC_ALL", "xx_NOWHERE.UTF-8", ','},
    };
    // Each case unsets its variable afterwards, so the next case starts with none of them set.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.locale);
        setenv(c.variable, c.locale, 1);
        EXPECT_EQ(separator(), c.separator);
        unsetenv(c.variable);
    }

    // LC_ALL overrides LC_NUMERIC, which overrides LANG.
    setenv("LANG", "C", 1);
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    EXPECT_EQ(separator(), '.');
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(separator(), ' ');
}

TEST_F(CountryTest, TheLayerVariableChoosesTheSeparatorWhateverTheLocale)
{
    setenv("LC_ALL", "C", 1);
    struct Case {
        const char *value;
        char separator;
    };
    // An empty value yields a zero byte. The multi-byte value is replaced by a blank, the same way
    // the fr_FR separator is.
    const Case cases[] = {{",", ','}, {".", '.'}, {" ", ' '}, {"", '\0'}, {"\xE2\x80\xAF", ' '}, {"'", '\''}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        setenv("OS2_THOUSANDS_SEPARATOR", c.value, 1);
        EXPECT_EQ(separator(), c.separator);
    }
}

TEST_F(CountryTest, OnlyTheCurrentCountryIsKnownAndAShortBufferGetsTheBeginning)
{
    COUNTRYINFO info{};
    ULONG length = 0;
    COUNTRYCODE germany{49, 850};
    // A named country, rather than the current one, is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(DosQueryCtryInfo(sizeof info, &germany, &info, &length), ERROR_INVALID_PARAMETER);
    setenv("OS2_THOUSANDS_SEPARATOR", ".", 1);
    // Eighteen bytes reach just past offset 17, so the reply is cut to them and length reports 18
    // instead of 44.
    unsigned char shortRecord[18] = {};
    COUNTRYCODE current{0, 0};
    ASSERT_EQ(DosQueryCtryInfo(sizeof shortRecord, &current, reinterpret_cast<PCOUNTRYINFO>(shortRecord), &length),
              NO_ERROR);
    EXPECT_EQ(length, 18u);
    EXPECT_EQ(shortRecord[17], '.');
}

} // namespace
} // namespace os2::cp::testing
